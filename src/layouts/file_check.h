#pragma once
// Why a file the user chose cannot be opened, for the line that follows the message that it
// could not be opened (ViewSet::kOpenFailedMessage); and the message of a file that opened but
// was cut short.
//
//   ShowMessage(ViewSet::kOpenFailedMessage, path, RefusalReason(path));
#include <filesystem>

namespace kestrel::document {
class Document;
}

namespace kestrel::view {

/// Message ids of the reasons, each a sentence of its own.
inline constexpr int kReasonNotAnExport = 940;  ///< not an export Kestrel reads, or damaged
inline constexpr int kReasonMissing = 941;
inline constexpr int kReasonFolder = 942;
inline constexpr int kReasonNoPermission = 943;
inline constexpr int kReasonEmpty = 944;
inline constexpr int kReasonPassword = 945;    ///< a password-protected workbook
inline constexpr int kReasonNotAFile = 946;    ///< a FIFO, a device or a socket

/// Shown, naming the path, when an XER file opened but has no end line: it was cut short.
inline constexpr int kEndsEarlyMessage = 947;

/// The reason the system can tell for a file that was refused, or that `failedLoad` (when given)
/// could not load; the general one when it can tell none. Never blocks, whatever the path names.
int RefusalReason(const std::filesystem::path& path,
                  const document::Document* failedLoad = nullptr);

}  // namespace kestrel::view
