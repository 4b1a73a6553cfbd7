// The host session against small stand-in plug-ins written here: the order
// of the selectors, what advanceState delivers and writes back, the
// callbacks, and the thread check.
#include "host/host_session.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "host/test_images.h"

namespace {

// The behaviour of the stand-in plug-in for the test that runs it.
std::function<void(int16_t, FilterRecord*, intptr_t*, int16_t*)> g_plugin;
// Cleared by RunStandIn before each run, so it holds the selectors of the latest run only.
std::vector<int16_t> g_selectors;

// Notes the selector before the behaviour runs, so a selector that fails is still in the list. The
// result starts at 0, so a behaviour that leaves it alone reports success.
void StandInMain(int16_t selector, void* record, intptr_t* data, int16_t* result) {
  g_selectors.push_back(selector);
  *result = 0;
  if (g_plugin) g_plugin(selector, static_cast<FilterRecord*>(record), data, result);
}

// Set g_plugin before calling this: it is not reset between tests, and most behaviours hold
// references to locals of the test that set them.
HostRunResult RunStandIn(HostSession& session) {
  g_selectors.clear();
  return RunFilter(session, StandInMain);
}

// Sets the rects of the next advanceState call, each in the order top, left, bottom, right.
// Planes, rates and padding keep whatever the record holds, so a test sets those separately.
void Request(FilterRecord* r, VRect in, VRect out, VRect mask) {
  r->bigDocumentData->inRect32 = in;
  r->bigDocumentData->outRect32 = out;
  r->bigDocumentData->maskRect32 = mask;
}

// Asks for nothing. A behaviour that sets all three rects to this before start returns gets no
// continue call.
constexpr VRect kEmpty{0, 0, 0, 0};

// Treats one byte as one sample, so it fits 8-bit images only. In an image 10 wide with 3 planes,
// x = 2, y = 1, p = 1 is byte (10 + 2) * 3 + 1 = 37.
uint8_t Sample8(const HostImage& image, int32_t x, int32_t y, int32_t p) {
  return image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * size_t(ImagePlanes(image)) +
                      size_t(p)];
}

TEST(HostSession, SelectorsComeInTheHostsOrderAndStateIsKeptBetweenRuns) {
  HostSession session;
  session.image = PatternImage(10, 6, 3, false, 8);
  g_plugin = [](int16_t selector, FilterRecord* r, intptr_t* data, int16_t*) {
    if (selector == kSelectorParameters) {
      r->parameters = r->handleProcs->newProc(16);
      *data = 1234;
    }
    // Start leaves a request in the record; continue answers with nothing.
    if (selector == kSelectorStart) Request(r, VRect{0, 0, 1, 1}, kEmpty, kEmpty);
    // Emptying the rects ends the loop: the host goes on to finish instead of calling continue
    // again.
    if (selector == kSelectorContinue) Request(r, kEmpty, kEmpty, kEmpty);
  };
  HostRunResult run = RunStandIn(session);
  ASSERT_TRUE(run.ok) << run.message;
  // Parameters, prepare, start, continue and finish are 1 to 5 in that order; the lists in the
  // other tests use the same numbers.
  EXPECT_EQ(g_selectors, (std::vector<int16_t>{1, 2, 3, 4, 5}));
  ASSERT_NE(session.parameters, nullptr);
  EXPECT_EQ(session.dataSlot, 1234);

  // The host now has the parameters handle: parameters is skipped, and the
  // plug-in gets its handle and data slot back; without a request after
  // start there is no continue.
  HostHandle kept = session.parameters;
  // The checks run inside every selector of the second run, so the handle and the data slot must
  // already be in place at prepare.
  g_plugin = [kept](int16_t, FilterRecord* r, intptr_t* data, int16_t*) {
    EXPECT_EQ(r->parameters, kept);
    EXPECT_EQ(*data, 1234);
  };
  run = RunStandIn(session);
  ASSERT_TRUE(run.ok) << run.message;
  // Neither 1 nor 4: the parameters handle exists and start left no request.
  EXPECT_EQ(g_selectors, (std::vector<int16_t>{2, 3, 5}));
}

// The lists show where a run stops: a failure in prepare or start gets no finish call. A result
// without wording of its own, such as -30100, must appear in the message as a number.
TEST(HostSession, AFailingSelectorEndsTheRunWithItsResult) {
  const struct {
    int16_t failing;
    int16_t result;
    std::vector<int16_t> seen;
    const char* message;
  } cases[] = {
      {kSelectorPrepare, kResultOutOfMemory, {1, 2}, "out of memory"},
      {kSelectorStart, 1, {1, 2, 3}, "refused"},
      {kSelectorStart, kResultUserCancel, {1, 2, 3}, "cancelled"},
      {kSelectorFinish, -30100, {1, 2, 3, 5}, "-30100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    HostSession session;
    session.image = PatternImage(4, 4, 1, false, 8);
    // Only the failing selector changes the result; the selectors before it keep the 0 from
    // StandInMain.
    g_plugin = [&c](int16_t selector, FilterRecord*, intptr_t*, int16_t* result) {
      if (selector == c.failing) *result = c.result;
    };
    const HostRunResult run = RunStandIn(session);
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.selector, c.failing);
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(g_selectors, c.seen);
    EXPECT_NE(run.message.find(c.message), std::string::npos) << run.message;
  }
}

TEST(HostSession, RecordDescribesTheDocument) {
  // The planes expected are the colours plus one for alpha, so 3 colours with alpha give 4. The
  // mode follows colours and depth unless multichannel is simulated, and the filter case follows
  // alpha and mask.
  const struct {
    int32_t colourPlanes;
    bool alpha;
    bool mask;
    int32_t depth;
    bool multichannel;
    int16_t planes;
    int16_t mode;
    int16_t filterCase;
  } cases[] = {
      {1, false, false, 8, false, 1, kImageModeGrayScale, kFilterCaseFlatImageNoSelection},
      {3, false, true, 8, false, 3, kImageModeRGB, kFilterCaseFlatImageWithSelection},
      {3, true, false, 16, false, 4, kImageModeRGB48, kFilterCaseEditableTransparencyNoSelection},
      {1, true, true, 16, false, 2, kImageModeGray16, kFilterCaseEditableTransparencyWithSelection},
      {1, false, false, 32, false, 1, kImageModeGray32, kFilterCaseFlatImageNoSelection},
      {3, true, false, 32, false, 4, kImageModeRGB96, kFilterCaseEditableTransparencyNoSelection},
      {3, false, false, 8, true, 3, kImageModeMultichannel, kFilterCaseFlatImageNoSelection},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.colourPlanes << " planes, depth " << c.depth);
    HostSession session;
    // 40000 rows do not fit a signed 16-bit coordinate, whose largest value is 32767; three
    // columns keep the image small.
    session.image = PatternImage(3, 40000, c.colourPlanes, c.alpha, c.depth);
    if (c.mask) session.mask = PatternImage(3, 40000, 1, false, 8);
    session.options.simulateMultichannel = c.multichannel;
    FilterRecord seen = {};
    BigDocumentData big = {};
    g_plugin = [&](int16_t selector, FilterRecord* r, intptr_t*, int16_t*) {
      if (selector == kSelectorStart) {
        seen = *r;
        // The copied record holds only a pointer to this structure, so its contents are copied as
        // well, to be checked after the run.
        big = *r->bigDocumentData;
      }
    };
    ASSERT_TRUE(RunStandIn(session).ok);
    EXPECT_EQ(seen.planes, c.planes);
    EXPECT_EQ(seen.imageMode, c.mode);
    EXPECT_EQ(seen.depth, c.depth);
    EXPECT_EQ(seen.filterCase, c.filterCase);
    EXPECT_EQ(seen.haveMask, c.mask ? 1 : 0);
    // Alpha is not counted here, unlike in planes.
    EXPECT_EQ(seen.inLayerPlanes, c.colourPlanes);
    // The 32-bit rects hold the whole size; the 16-bit ones what fits.
    EXPECT_EQ(big.using32BitCoordinates, 1);
    EXPECT_EQ(big.filterRect32.bottom, 40000);
    EXPECT_EQ(big.filterRect32.right, 3);
    EXPECT_EQ(seen.filterRect.bottom, 32767);
    EXPECT_EQ(big.floatCoord32.h, 0);
    EXPECT_EQ(big.floatCoord32.v, 0);
    EXPECT_NE(seen.advanceState, nullptr);
  }
}

TEST(HostSession, AdvanceStateDeliversPlanesAtTheRateWithEdgesReplicated) {
  HostSession session;
  session.image = PatternImage(9, 7, 3, true, 8);
  session.mask = PatternImage(9, 7, 1, false, 8, 5);
  std::vector<uint8_t> in, mask;
  int32_t inRowBytes = 0, maskRowBytes = 0;
  Rect16 narrowed = {};
  g_plugin = [&](int16_t selector, FilterRecord* r, intptr_t*, int16_t*) {
    if (selector != kSelectorStart) return;
    // Every second pixel, planes 1..3, a rect reaching past the right and
    // bottom edges and above the top.
    Request(r, VRect{-1, 2, 5, 6}, kEmpty, VRect{-1, 2, 5, 6});
    // The samples of a pixel in the buffer start at this plane, so buffer sample 0 is image plane
    // 1.
    r->inLoPlane = 1;
    r->inHiPlane = 3;
    // Rates are 16.16 fixed point: 2 << 16 steps two image pixels per delivered one. The rects
    // count delivered pixels, so column 2 of the rect is image column 4.
    r->inputRate = r->maskRate = 2 << 16;
    r->inputPadding = r->maskPadding = kPaddingReplicateEdges;
    ASSERT_EQ(r->advanceState(), 0);
    inRowBytes = r->inRowBytes;
    maskRowBytes = r->maskRowBytes;
    // Copied while the request is current, because the buffer is the host's. Rows -1 to 4 make
    // six.
    in.assign(static_cast<uint8_t*>(r->inData), static_cast<uint8_t*>(r->inData) + 6 * inRowBytes);
    mask.assign(static_cast<uint8_t*>(r->maskData),
                static_cast<uint8_t*>(r->maskData) + 6 * maskRowBytes);
    // The host also fills in the 16-bit rect from the 32-bit request.
    narrowed = r->inRect;
    Request(r, kEmpty, kEmpty, kEmpty);
  };
  const HostRunResult run = RunStandIn(session);
  ASSERT_TRUE(run.ok) << run.message;
  EXPECT_EQ(narrowed.left, 2);
  EXPECT_EQ(narrowed.bottom, 5);
  // Four columns of three planes, with no padding at the end of a row.
  ASSERT_EQ(inRowBytes, 4 * 3);
  ASSERT_EQ(maskRowBytes, 4);
  for (int32_t y = 0; y < 6; ++y) {
    for (int32_t x = 0; x < 4; ++x) {
      // Columns 2 to 5 map to 4, 6, 8 and 10; the image ends at column 8, so the last one repeats
      // it.
      const int32_t ix = std::min(2 * (2 + x), 8);
      // Rows -1 to 4 map to -2, 0, 2, 4, 6 and 8, which the edges turn into 0, 0, 2, 4, 6 and 6.
      const int32_t iy = std::clamp(2 * (y - 1), 0, 6);
      for (int32_t p = 0; p < 3; ++p) {
        ASSERT_EQ(in[size_t(y) * inRowBytes + size_t(x) * 3 + p],
                  Sample8(session.image, ix, iy, p + 1))
            << x << "," << y;
      }
      ASSERT_EQ(mask[size_t(y) * maskRowBytes + size_t(x)], Sample8(session.mask, ix, iy, 0));
    }
  }
  // The input and mask rects went out in one call, and the emptied request adds no entry.
  EXPECT_EQ(session.inRequests.size(), 1u);
}

TEST(HostSession, PaddingFillsOrRefusesWhatLiesOutsideTheImage) {
  HostSession session;
  session.image = PatternImage(4, 4, 1, false, 16);
  std::vector<uint16_t> filled;
  int16_t refusal = 0;
  g_plugin = [&](int16_t selector, FilterRecord* r, intptr_t*, int16_t*) {
    if (selector != kSelectorStart) return;
    // Row 3, columns 3 and 4: the image is 4 wide, so the first sample lies inside and the second
    // outside.
    Request(r, VRect{3, 3, 4, 5}, kEmpty, kEmpty);
    // A plain number is a fill value on the 8-bit scale; at 16 bits, 255 becomes 32768, the top of
    // the host's range.
    r->inputPadding = 255;
    ASSERT_EQ(r->advanceState(), 0);
    const uint16_t* s = static_cast<const uint16_t*>(r->inData);
    filled.assign(s, s + 2);
    // The rects are still in the record, so the same request is sent again and only the padding
    // mode differs.
    r->inputPadding = kPaddingErrorOutside;
    refusal = r->advanceState();
    Request(r, kEmpty, kEmpty, kEmpty);
  };
  ASSERT_TRUE(RunStandIn(session).ok);
  uint16_t inside;
  // Sample 15 is row 3, column 3 of the 4 x 4 image, at two bytes a sample.
  std::memcpy(&inside, session.image.pixels.data() + 2 * 15, 2);
  EXPECT_EQ(filled, (std::vector<uint16_t>{inside, 32768}));
  EXPECT_EQ(refusal, kHostErrorBadRequest);
}

TEST(HostSession, OutBuffersArePrefilledAndCommittedAtTheNextCallAndWhenStartReturns) {
  for (const int32_t depth : {8, 16, 32}) {
    SCOPED_TRACE(depth);
    HostSession session;
    session.image = PatternImage(6, 5, 3, false, depth);
    const HostImage before = session.image;
    const int32_t bytes = SampleBytes(depth);
    bool prefilled = true;
    // Two requests show both moments of the write-back: the second advanceState commits the first
    // buffer, and the return from start commits the second.
    g_plugin = [&](int16_t selector, FilterRecord* r, intptr_t*, int16_t*) {
      if (selector != kSelectorStart) return;
      // Row 1, all planes: rewritten with row 0's first pixel, reaching one
      // pixel past the right edge (ignored at the commit).
      Request(r, kEmpty, VRect{1, 0, 2, 7}, kEmpty);
      ASSERT_EQ(r->advanceState(), 0);
      uint8_t* out = static_cast<uint8_t*>(r->outData);
      // Compares the six pixels inside the image; the seventh has no counterpart in the document.
      prefilled = prefilled && std::memcmp(out, before.pixels.data() + ImageRowBytes(before),
                                           ImageRowBytes(before)) == 0;
      for (int32_t x = 0; x < 7; ++x) {
        std::memcpy(out + x * 3 * bytes, before.pixels.data(), size_t(3 * bytes));
      }
      // Row 3, plane 2 only: committed when start returns.
      Request(r, kEmpty, VRect{3, 0, 4, 6}, kEmpty);
      // With a single plane the buffer holds one sample a pixel, hence 6 * bytes below rather than
      // 18 * bytes.
      r->outLoPlane = r->outHiPlane = 2;
      ASSERT_EQ(r->advanceState(), 0);
      std::memset(r->outData, 0, size_t(6 * bytes));
      Request(r, kEmpty, kEmpty, kEmpty);
    };
    ASSERT_TRUE(RunStandIn(session).ok);
    HostImage expected = before;
    const size_t row = ImageRowBytes(expected);
    // Builds the document by hand: row 1 repeats the first pixel of row 0, and in row 3 only the
    // third sample of each pixel becomes zero.
    for (int32_t x = 0; x < 6; ++x) {
      std::memcpy(expected.pixels.data() + row + size_t(x * 3 * bytes), before.pixels.data(),
                  size_t(3 * bytes));
      std::memset(expected.pixels.data() + 3 * row + size_t((x * 3 + 2) * bytes), 0, size_t(bytes));
    }
    EXPECT_TRUE(prefilled);
    EXPECT_TRUE(session.image.pixels == expected.pixels);
  }
}

TEST(HostSession, DummyPlanesPadThePixelsAndAreNeverWrittenBack) {
  HostSession session;
  session.image = PatternImage(3, 2, 3, false, 8);
  const HostImage before = session.image;
  std::vector<uint8_t> in;
  g_plugin = [&](int16_t selector, FilterRecord* r, intptr_t*, int16_t*) {
    if (selector != kSelectorStart) return;
    // Planes 1..2 of row 0 with one dummy plane before them: three samples a
    // pixel, as many as the image has planes.
    Request(r, VRect{0, 0, 1, 3}, VRect{0, 0, 1, 3}, kEmpty);
    r->inLoPlane = r->outLoPlane = 1;
    r->inHiPlane = r->outHiPlane = 2;
    r->inPreDummyPlanes = r->outPreDummyPlanes = 1;
    ASSERT_EQ(r->advanceState(), 0);
    // Three pixels of one dummy and two real samples.
    ASSERT_EQ(r->inRowBytes, 9);
    in.assign(static_cast<uint8_t*>(r->inData), static_cast<uint8_t*>(r->inData) + 9);
    std::memset(r->outData, 0, 9);  // the dummies too
    Request(r, kEmpty, kEmpty, kEmpty);
  };
  ASSERT_TRUE(RunStandIn(session).ok);
  for (int32_t x = 0; x < 3; ++x) {
    // Dummy samples arrive as zero, not as the image plane that would sit at that place.
    EXPECT_EQ(in[size_t(x) * 3], 0);
    EXPECT_EQ(in[size_t(x) * 3 + 1], Sample8(before, x, 0, 1));
    EXPECT_EQ(in[size_t(x) * 3 + 2], Sample8(before, x, 0, 2));
    // Plane 0 must survive: the zero written in the dummy's place would land here if the host took
    // the buffer for a whole pixel.
    EXPECT_EQ(Sample8(session.image, x, 0, 0), Sample8(before, x, 0, 0));
    EXPECT_EQ(Sample8(session.image, x, 0, 1), 0);
    EXPECT_EQ(Sample8(session.image, x, 0, 2), 0);
  }
}

TEST(HostSession, TheHostsOwnMaskingBlendsTheOutputBySelection) {
  HostSession session;
  InitImage(session.image, 3, 1, 1, false, 8);
  InitImage(session.mask, 3, 1, 1, false, 8);
  session.image.pixels = {100, 100, 100};
  session.mask.pixels = {0, 128, 255};
  for (const uint8_t autoMask : {1, 0}) {
    // The previous pass changed the document, so each pass starts again from 100.
    session.image.pixels = {100, 100, 100};
    g_plugin = [&](int16_t selector, FilterRecord* r, intptr_t*, int16_t*) {
      if (selector != kSelectorStart) return;
      Request(r, kEmpty, VRect{0, 0, 1, 3}, kEmpty);
      r->autoMask = autoMask;
      ASSERT_EQ(r->advanceState(), 0);
      std::memset(r->outData, 200, 3);
      Request(r, kEmpty, kEmpty, kEmpty);
    };
    ASSERT_TRUE(RunStandIn(session).ok);
    // Masked, each pixel moves from 100 towards 200 by mask / 255: 0 stays at 100, 128 gives 100 +
    // 100 * 128 / 255, about 150, and 255 gives 200. With autoMask off the selection is ignored.
    const std::vector<uint8_t> expected =
        autoMask ? std::vector<uint8_t>{100, 150, 200} : std::vector<uint8_t>{200, 200, 200};
    EXPECT_EQ(session.image.pixels, expected);
  }
}

TEST(HostSession, BadRequestsAreRefusedWithoutTouchingTheImage) {
  HostSession session;
  session.image = PatternImage(4, 4, 3, false, 8);
  const HostImage before = session.image;
  std::vector<int16_t> answers;
  g_plugin = [&](int16_t selector, FilterRecord* r, intptr_t*, int16_t*) {
    if (selector != kSelectorStart) return;
    Request(r, VRect{0, 0, 1, 1}, kEmpty, kEmpty);
    r->inHiPlane = 3;  // one past the last plane
    answers.push_back(r->advanceState());
    // Back to a valid plane, so that the zero rate alone is the reason for the second refusal.
    r->inHiPlane = 2;
    r->inputRate = 0;
    answers.push_back(r->advanceState());
    Request(r, kEmpty, kEmpty, kEmpty);
  };
  ASSERT_TRUE(RunStandIn(session).ok);
  EXPECT_EQ(answers, (std::vector<int16_t>{kHostErrorBadRequest, kHostErrorBadRequest}));
  EXPECT_TRUE(session.image.pixels == before.pixels);
}

TEST(HostSession, HandlesAndBuffersServeThePlugin) {
  HostSession session;
  session.image = PatternImage(2, 2, 1, false, 8);
  bool zeroFilled = false, resized = false, buffered = false, reused = false, released = false;
  g_plugin = [&](int16_t selector, FilterRecord* r, intptr_t*, int16_t*) {
    if (selector != kSelectorPrepare) return;
    HandleProcs* h = r->handleProcs;
    HostHandle handle = h->newProc(100);
    char* p = h->lockProc(handle, 1);
    // The null test comes first, so a failed lock shows up as a false flag.
    zeroFilled = p && std::all_of(p, p + 100, [](char c) { return c == 0; });
    std::memset(p, 7, 100);
    h->unlockProc(handle);
    h->unlockProc(handle);  // unlocks are not counted
    // Growing keeps the old 100 bytes and zero-fills the rest, which is checked at the boundary:
    // byte 99 is still 7, byte 100 is 0.
    ASSERT_EQ(h->setSizeProc(handle, 200), 0);
    // Locked afresh, since a resize may move the block and leave the earlier pointer stale.
    p = h->lockProc(handle, 0);
    resized = h->getSizeProc(handle) == 200 && p[99] == 7 && p[100] == 0;
    BufferID id = nullptr;
    BufferProcs* b = r->bufferProcs;
    // The baseline for the later checks. While buffers are held, the space must fall by at least
    // their size, which leaves room for overhead.
    const int32_t space = b->spaceProc();
    ASSERT_EQ(b->allocateProc(1000, &id), 0);
    void* block = b->lockProc(id, 1);
    buffered = block != nullptr && b->spaceProc() <= space - 1000;
    b->unlockProc(id);
    b->freeProc(id);
    // A freed buffer serves the next request of its size; one of another
    // size gets a block of its own; the space comes back as they are freed.
    BufferID same = nullptr, other = nullptr;
    ASSERT_EQ(b->allocateProc(1000, &same), 0);
    ASSERT_EQ(b->allocateProc(1001, &other), 0);
    // The old address is only compared, never read. Both buffers are out here, so 1000 + 1001
    // bytes are gone from the space.
    reused = b->lockProc(same, 1) == block && b->lockProc(other, 1) != block &&
             b->spaceProc() <= space - 2001;
    b->freeProc(same);
    b->freeProc(other);
    // Exact, not a bound: no space may stay charged for blocks kept for reuse.
    released = b->spaceProc() == space;
  };
  ASSERT_TRUE(RunStandIn(session).ok);
  EXPECT_TRUE(zeroFilled);
  EXPECT_TRUE(resized);
  EXPECT_TRUE(buffered);
  EXPECT_TRUE(reused);
  EXPECT_TRUE(released);
}

TEST(HostSession, DisplayPixelsAndProgressAreRecorded) {
  HostSession session;
  session.image = PatternImage(2, 2, 3, false, 8);
  uint8_t planar[2 * 3 * 3];  // 3 planes of 3 x 2 pixels
  // Each sample is its own index, 6 * plane + 3 * row + column, so the expected values below show
  // which samples were picked.
  for (int i = 0; i < 18; ++i) planar[i] = static_cast<uint8_t>(i);
  g_plugin = [&](int16_t selector, FilterRecord* r, intptr_t*, int16_t*) {
    if (selector != kSelectorStart) return;
    PixelMap map = {};
    map.version = 1;
    // Rows 10 and 11, columns 20 to 22: baseAddr points at row 10, column 20, not at the origin.
    map.bounds = VRect{10, 20, 12, 23};
    map.imageMode = kImageModeRGB;
    map.rowBytes = 3;
    map.colBytes = 1;
    map.planeBytes = 6;
    map.baseAddr = planar;
    // Row 11, columns 21 and 22, in the coordinates of map.bounds; relative to the data that is
    // row 1, columns 1 and 2.
    const VRect shown{11, 21, 12, 23};
    ASSERT_EQ(r->displayPixels(&map, &shown, 5, 6, nullptr), 0);
    r->progressProc(3, 4);
  };
  ASSERT_TRUE(RunStandIn(session).ok);
  const DisplayRecord& d = session.display;
  EXPECT_EQ(d.calls, 1);
  EXPECT_EQ(d.dstRow, 5);
  EXPECT_EQ(d.dstCol, 6);
  EXPECT_EQ(d.planes, 3);
  // Row 1, columns 1 and 2 of each plane.
  EXPECT_EQ(d.pixels, (std::vector<uint8_t>{4, 5, 10, 11, 16, 17}));
  EXPECT_EQ(session.progressCalls, 1);
  EXPECT_EQ(session.lastProgressDone, 3);
  EXPECT_EQ(session.lastProgressTotal, 4);
}

TEST(HostSession, ACallbackFromAnotherThreadStopsTheRun) {
  HostSession session;
  session.image = PatternImage(4, 4, 3, false, 8);
  int16_t answer = 0;
  uint8_t abortAfter = 0;
  g_plugin = [&](int16_t selector, FilterRecord* r, intptr_t*, int16_t*) {
    if (selector != kSelectorStart) return;
    Request(r, VRect{0, 0, 1, 1}, kEmpty, kEmpty);
    // The join before the answer is read keeps the two threads from touching it at once.
    std::thread worker([&] { answer = r->advanceState(); });
    worker.join();
    abortAfter = r->abortProc();
  };
  const HostRunResult run = RunStandIn(session);
  EXPECT_FALSE(run.ok);
  EXPECT_EQ(run.selector, kSelectorStart);
  EXPECT_NE(run.message.find("advanceState"), std::string::npos) << run.message;
  EXPECT_EQ(answer, kHostErrorBadRequest);
  EXPECT_EQ(abortAfter, 1);  // the plug-in is asked to stop
  // The request is still in the record, yet neither continue nor finish follows.
  EXPECT_EQ(g_selectors, (std::vector<int16_t>{1, 2, 3}));
}

}  // namespace
