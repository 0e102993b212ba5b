// The ring of temperature matrices: indices and counts as the producer and
// the reader move them, and the slot the reader holds.
#include "ringfifo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Every test works on the one global g_manager. Its slots are allocated once and reused, so a test
// starts with rewound indices but may find matrix data from an earlier test in the slots.
class Ring : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A static local is initialised only once per process, so Manager_Init is not repeated for
        // each test; if it failed, every test stops at the assertion.
        static bool made = Manager_Init() == 0;
        ASSERT_TRUE(made);
        // Equal indices mean either an empty or a full ring, and only count tells them apart: 0,
        // 0, 0 is empty, while 0, 0, 3 is full.
        g_manager.read_idx = g_manager.write_idx = g_manager.count = 0;
        // -1 stands for no slot held by the reader.
        g_manager.held_idx = -1;
    }
    // Fills the next slot with `t`, its frame's centre 100 + `t`; returns
    // the slot number.
    static int put(float t)
    {
        // Taking a slot does not move write_idx; the commit does, so a slot must be filled between
        // the two calls.
        FrameBuffer *slot = Camera_Get_Free_Buffer();
        slot->tempdata[0] = t;
        slot->center_temp = 100.0f + t;
        slot->range = static_cast<int>(t);
        Camera_Commit_Buffer(slot);
        return slot->id;
    }
    static void expect(int read_idx, int write_idx, int count)
    {
        EXPECT_EQ(g_manager.read_idx, read_idx);
        EXPECT_EQ(g_manager.write_idx, write_idx);
        EXPECT_EQ(g_manager.count, count);
    }
};

TEST_F(Ring, SlotsAreNumberedAndAllocated)
{
    for (int i = 0; i < RING_SLOTS; ++i) {
        EXPECT_EQ(g_manager.buffers[i].id, i);
        EXPECT_NE(g_manager.buffers[i].data, nullptr);
        EXPECT_NE(g_manager.buffers[i].tempdata, nullptr);
    }
}

TEST_F(Ring, EmptyRingHasNothingToRead) { EXPECT_EQ(LCD_Get_Ready_Buffer(), nullptr); }

TEST_F(Ring, ReadAndReleaseEmptiesTheRing)
{
    EXPECT_EQ(put(1.0f), 0);
    expect(0, 1, 1);
    FrameBuffer *slot = LCD_Get_Ready_Buffer();
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->tempdata[0], 1.0f);
    LCD_Release_Buffer(slot);
    // Releasing consumes the slot: read_idx moves on and count falls to 0.
    expect(1, 1, 0);
    EXPECT_EQ(LCD_Get_Ready_Buffer(), nullptr);
}

TEST_F(Ring, ReaderSkipsToTheNewest)
{
    put(1.0f);
    put(2.0f);
    expect(0, 2, 2);
    FrameBuffer *slot = LCD_Get_Ready_Buffer();
    EXPECT_EQ(slot->id, 1);
    EXPECT_EQ(slot->tempdata[0], 2.0f);
    // Fetching the newest discards the older matrix in slot 0, so read_idx goes from 0 to 1 and
    // count from 2 to 1.
    expect(1, 2, 1);
    LCD_Unhold_Buffer(slot);
    // Given back unconsumed, the newest stays readable.
    EXPECT_EQ(LCD_Get_Ready_Buffer()->tempdata[0], 2.0f);
    LCD_Unhold_Buffer(slot);
    expect(1, 2, 1);
}

TEST_F(Ring, FullRingDropsTheOldest)
{
    put(1.0f);
    put(2.0f);
    put(3.0f);
    // The third commit wraps write_idx back to 0, onto the oldest unread slot.
    expect(0, 0, 3);
    FrameBuffer *slot = Camera_Get_Free_Buffer();
    EXPECT_EQ(slot->id, 0);
    // The oldest matrix is given up as soon as the slot is taken, before the new one is committed.
    expect(1, 0, 2);
    slot->tempdata[0] = 4.0f;
    Camera_Commit_Buffer(slot);
    expect(1, 1, 3);
    EXPECT_EQ(LCD_Get_Ready_Buffer()->tempdata[0], 4.0f);
    // Slots 1, 2 and 0 hold 2, 3 and 4; the reader jumps to slot 0 and leaves one unread.
    expect(0, 1, 1);
}

TEST_F(Ring, ProducerWaitsForTheSlotTheReaderHolds)
{
    put(1.0f);
    FrameBuffer *held = LCD_Get_Ready_Buffer();
    ASSERT_EQ(held->id, 0);
    put(2.0f);
    // The ring is now full and write_idx is back at slot 0, the very slot the reader holds.
    put(3.0f);
    std::atomic<FrameBuffer *> got{nullptr};
    std::thread producer([&] { got = Camera_Get_Free_Buffer(); });
    // Gives the producer time to ask for the slot; one handed out too early would show up as a
    // non-null pointer.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(got.load(), nullptr);
    EXPECT_EQ(held->tempdata[0], 1.0f);
    // The producer can finish only after this, so the join has to come later.
    LCD_Unhold_Buffer(held);
    producer.join();
    EXPECT_EQ(got.load(), held);
    // Slot 0 was dropped as the oldest but not committed again, hence two unread and write_idx
    // still 0.
    expect(1, 0, 2);
}

// The matrix comes with the centre and the range of its own frame.
TEST_F(Ring, PeekCopiesTheNewestAndLeavesItToTheReader)
{
    // The -99 marks show whether a failed peek wrote to its outputs.
    std::vector<float> seen(RING_MATRIX_FLOATS, -99.0f);
    float centre = -99.0f;
    int range = -99;
    EXPECT_FALSE(Ring_Peek_Newest(seen.data(), &centre, &range));
    EXPECT_EQ(seen[0], -99.0f);
    EXPECT_EQ(centre, -99.0f);
    put(1.0f);
    put(2.0f);
    put(3.0f);
    put(4.0f);  // the oldest was dropped: 2, 3, 4 unread
    EXPECT_EQ(range, -99);
    ASSERT_TRUE(Ring_Peek_Newest(seen.data(), &centre, &range));
    EXPECT_EQ(seen[0], 4.0f);
    EXPECT_EQ(centre, 104.0f);
    EXPECT_EQ(range, 4);
    // Peeking moves no index, so all three matrices are still unread.
    expect(1, 1, 3);
    FrameBuffer *slot = LCD_Get_Ready_Buffer();
    EXPECT_EQ(slot->tempdata[0], 4.0f);
    ASSERT_TRUE(Ring_Peek_Newest(seen.data(), nullptr, nullptr));  // while the reader holds it
    EXPECT_EQ(seen[0], 4.0f);
    LCD_Release_Buffer(slot);
    seen[0] = centre = -99.0f;
    EXPECT_FALSE(Ring_Peek_Newest(seen.data(), &centre, nullptr));
    EXPECT_EQ(seen[0], -99.0f);
    EXPECT_EQ(centre, -99.0f);
}

TEST_F(Ring, PeekSeesWholeMatricesWhileTheProducerRuns)
{
    std::atomic<bool> stop{false};
    std::thread producer([&] {
        for (int n = 1; !stop; ++n) {
            FrameBuffer *slot = Camera_Get_Free_Buffer();
            // One number fills the whole matrix, so a copy mixing two frames would contain two
            // different values.
            std::fill(slot->tempdata, slot->tempdata + RING_MATRIX_FLOATS, static_cast<float>(n));
            Camera_Commit_Buffer(slot);
        }
    });
    std::vector<float> seen(RING_MATRIX_FLOATS);
    int peeks = 0;
    // The time limit ends the loop if the ring never delivers; the final count of peeks then fails
    // the test.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (peeks < 500 && std::chrono::steady_clock::now() < until) {
        if (!Ring_Peek_Newest(seen.data(), nullptr, nullptr))
            continue;
        ++peeks;
        ASSERT_EQ(std::count(seen.begin(), seen.end(), seen[0]), RING_MATRIX_FLOATS) << "a torn matrix";
    }
    stop = true;
    producer.join();
    EXPECT_EQ(peeks, 500);
}

}  // namespace
