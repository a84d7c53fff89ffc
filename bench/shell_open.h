#pragma once
// Opening a file in a bench of the whole program: through the document, as the program opens it,
// then waiting (pumping the toolkit's events) until its load has ended.
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/kestrel_app.h"
#include "app/kestrel_doc.h"

namespace kestrel::bench {

/// True once the file has loaded and shows.
inline bool OpenAndWait(app::KestrelApp& application, const std::filesystem::path& file,
                        void (*pump)()) {
    if (!application.OpenFile(wxString(file.wstring()))) return false;
    app::KestrelDoc* document = application.GetDocument();
    while (document->IsOpening()) {
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    pump();
    return document->LastOpenSucceeded();
}

}  // namespace kestrel::bench
