/*
 * Checks that a sink can be destroyed through an XerSink pointer.
 */
#include "loading/xer/xer_sink.h"

#include <gtest/gtest.h>

namespace kestrel::document {
namespace {

TEST(XerSink, IsAnInterface) { EXPECT_TRUE(std::has_virtual_destructor_v<XerSink>); }

}  // namespace
}  // namespace kestrel::document
