// The document's files.
#include <gtest/gtest.h>
