// Every test of a binary starts from the words a fresh process has, as it
// does when CTest gives it a process of its own: the whole binary run as one
// process passes as its tests pass one by one. Linked into every test binary.
#include <gtest/gtest.h>

#include "platform/fresh_words.h"

namespace {

class FreshWordsListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { RunFreshWords(); }
};

const bool kListening = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new FreshWordsListener);
    return true;
}();

}  // namespace
