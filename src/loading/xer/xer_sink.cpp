#include "loading/xer/xer_sink.h"
