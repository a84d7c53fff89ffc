// kestrel [FILE]: the schedule viewer.
#include "app/kestrel_app.h"

wxIMPLEMENT_APP(kestrel::app::KestrelApp);
