// The child that reads a workbook for the viewer: a program of its own, small enough to start in
// a few milliseconds. Started with the file in its environment, it answers before main runs.
#include <cstdio>

#include "loading/xls/detail/xls_in_process.h"

int main() {
    if (kestrel::document::ReadWorkbookForParent()) return 0;  // not reached: it ends there
    std::fputs("kestrel-xls-reader: started by the viewer to read a workbook; nothing to do\n",
               stderr);
    return 2;
}
