// Test fixture that checks that a test gives back every byte and block it
// took from the library's allocator.
#pragma once

#include <gtest/gtest.h>

#include "diadem/diadem_memory.h"

class BalancedCounters : public ::testing::Test {
protected:
    void SetUp() override {
        bytesAtStart_ = ActMemUsage();
        blocksAtStart_ = ActPtrUsage();
    }
    void TearDown() override { ExpectBalanced(); }
    void ExpectBalanced() const {
        EXPECT_EQ(ActMemUsage(), bytesAtStart_);
        EXPECT_EQ(ActPtrUsage(), blocksAtStart_);
    }

private:
    unsigned long bytesAtStart_ = 0;
    unsigned long blocksAtStart_ = 0;
};
