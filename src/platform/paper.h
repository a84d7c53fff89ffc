#pragma once
// The paper a print starts on before the user chooses one: the user's locale says A4 or Letter.
namespace kestrel::platform {

struct PaperSizeMm {
    int width = 210;
    int height = 297;
};

/// The locale's paper size (LC_PAPER); A4 when the locale names none.
PaperSizeMm LocalePaper();

}  // namespace kestrel::platform
