// The audio thread must never touch the heap. This binary's global allocation functions are
// replaced by counting ones; they count only while the calling thread has raised its flag, so the
// rest of the test binary (and every other thread) allocates as usual.
//
// Both layers are counted: operator new/delete in all their C++17 forms, and the C allocation
// functions beneath them, since JUCE's buffers (HeapBlock) call std::malloc directly. The counting
// functions forward to glibc's own allocator.
#include "support/ProcessorTestSupport.h"
#include "processor/PluginIds.h"

#include <atomic>
#include <cstdlib>
#include <execinfo.h>
#include <new>

// glibc's own entry points, declared here so the replacements can reach the real allocator.
// Calling std::malloc or std::free from them would come straight back into the replacements and
// recurse without end.
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);
}

namespace allocationcount
{
    // One flag per thread, so a thread that never raised its own stays uncounted while another is
    // counting. Its constant initial value means even a malloc call before main simply reads
    // false.
    thread_local bool counting = false;
    // Shared by all threads, hence atomic, unlike the flag.
    std::atomic<int> allocations { 0 }, releases { 0 };

    // The call stacks of the first few counted calls, for the failure message.
    constexpr int maxStacks = 4, maxFrames = 24;
    // Fixed static storage, so recording a stack needs no heap of its own.
    void* stacks[maxStacks][maxFrames];
    int stackDepths[maxStacks];
    // Hands out the slots but also goes on counting past them, so readers must clamp it to
    // maxStacks.
    std::atomic<int> stacksTaken { 0 };

    // Every replaced function comes through here. A call on an unflagged thread returns at once;
    // otherwise the flag is lowered, the call counted and its stack stored, and the flag raised
    // again.
    void note (std::atomic<int>& counter) noexcept
    {
        if (! counting)
            return;

        // Not counting while the stack is taken: backtrace may load its unwinder the first time.
        counting = false;
        counter.fetch_add (1);
        // fetch_add returns the old value, so the first four calls get slots 0 to 3. A fifth gets
        // 4 and stores no stack, though the counter has already gone up.
        const int slot = stacksTaken.fetch_add (1);
        if (slot < maxStacks)
            stackDepths[slot] = backtrace (stacks[slot], maxFrames);
        // Reached only when the flag was up on entry, so setting it to true restores it.
        counting = true;
    }

    void* allocate (size_t size)
    {
        note (allocations);
        // operator new must return a non-null pointer even for zero bytes, whereas malloc(0) may
        // return null, so one byte is asked for instead.
        return __libc_malloc (size == 0 ? 1 : size);
    }

    void* allocateAligned (size_t size, size_t alignment)
    {
        note (allocations);
        // The arguments swap places here: memalign takes the alignment first. A request for zero
        // bytes is raised to one alignment unit.
        return __libc_memalign (alignment, size == 0 ? alignment : size);
    }

    // One release serves plain, array and aligned memory, because all of it comes from glibc's
    // allocator and __libc_free takes any of its pointers. Freeing null does nothing, so it is not
    // counted.
    void release (void* p) noexcept
    {
        if (p == nullptr)
            return;
        note (releases);
        __libc_free (p);
    }

    // Call this while no thread is counting. Old stacks stay in their slots but are hidden, since
    // stacksTaken says how many are valid.
    void reset()
    {
        allocations = 0;
        releases = 0;
        stacksTaken = 0;
    }

    // Builds strings on the heap, so it belongs after the counting Scope has ended. Allocations
    // and releases share the slots, so the report may hold either kind.
    std::string describeStacks()
    {
        std::string text;
        for (int s = 0; s < juce::jmin ((int) stacksTaken, maxStacks); ++s)
        {
            text += "call " + std::to_string (s + 1) + ":\n";
            if (char** symbols = backtrace_symbols (stacks[s], stackDepths[s]))
            {
                for (int f = 0; f < stackDepths[s]; ++f)
                    text += std::string ("    ") + symbols[f] + "\n";
                // backtrace_symbols returns a single malloc block holding the pointers and their
                // texts, so one free releases everything. On failure it returns null and the stack
                // is left out.
                std::free (symbols);
            }
        }
        return text;
    }

    // Counts the heap calls its thread makes during its lifetime.
    struct Scope
    {
        // The flag is set and cleared, not nested: an inner Scope would end the counting of the
        // outer one when it is destroyed.
        Scope()  { counting = true; }
        ~Scope() { counting = false; }
    };
}

// The C layer. Defined in the executable, these take the place of glibc's for every caller.
extern "C"
{
    void* malloc (size_t size)                 { return allocationcount::allocate (size); }
    void free (void* p)                        { allocationcount::release (p); }

    void* calloc (size_t n, size_t size)
    {
        // Goes past allocate so that glibc keeps doing the zeroing and the overflow check on n *
        // size.
        allocationcount::note (allocationcount::allocations);
        return __libc_calloc (n, size);
    }

    // Counts as one allocation and no release, even when the block moves, so the two totals need
    // not match in code that reallocates.
    void* realloc (void* p, size_t size)
    {
        allocationcount::note (allocationcount::allocations);
        return __libc_realloc (p, size);
    }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        // Unlike the other functions this one reports failure through its return value, and
        // *result is then left untouched.
        void* p = allocationcount::allocateAligned (size, alignment);
        if (p == nullptr)
            return ENOMEM;
        *result = p;
        return 0;
    }

    void* aligned_alloc (size_t alignment, size_t size) { return allocationcount::allocateAligned (size, alignment); }
    void* memalign (size_t alignment, size_t size)      { return allocationcount::allocateAligned (size, alignment); }
}

// The C++ layer, every replaceable form.
static void* newOrThrow (size_t size)
{
    if (void* p = allocationcount::allocate (size))
        return p;
    // The throwing forms may not return null, so a failed allocation becomes an exception; the
    // nothrow forms below pass the null on.
    throw std::bad_alloc();
}

static void* newAlignedOrThrow (size_t size, std::align_val_t alignment)
{
    if (void* p = allocationcount::allocateAligned (size, (size_t) alignment))
        return p;
    throw std::bad_alloc();
}

// None of these forms calls another replaced function: they end in glibc's own allocator, so a
// single new is counted once, not again as a malloc.
void* operator new (size_t size)                                              { return newOrThrow (size); }
void* operator new[] (size_t size)                                            { return newOrThrow (size); }
void* operator new (size_t size, const std::nothrow_t&) noexcept              { return allocationcount::allocate (size); }
void* operator new[] (size_t size, const std::nothrow_t&) noexcept            { return allocationcount::allocate (size); }
void* operator new (size_t size, std::align_val_t a)                          { return newAlignedOrThrow (size, a); }
void* operator new[] (size_t size, std::align_val_t a)                        { return newAlignedOrThrow (size, a); }
void* operator new (size_t size, std::align_val_t a, const std::nothrow_t&) noexcept   { return allocationcount::allocateAligned (size, (size_t) a); }
void* operator new[] (size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocationcount::allocateAligned (size, (size_t) a); }

// The size and alignment arguments go unused, as the allocator finds the block's details from the
// pointer. Null is filtered out in release.
void operator delete (void* p) noexcept                                       { allocationcount::release (p); }
void operator delete[] (void* p) noexcept                                     { allocationcount::release (p); }
void operator delete (void* p, size_t) noexcept                               { allocationcount::release (p); }
void operator delete[] (void* p, size_t) noexcept                             { allocationcount::release (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept                { allocationcount::release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept              { allocationcount::release (p); }
void operator delete (void* p, std::align_val_t) noexcept                     { allocationcount::release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept                   { allocationcount::release (p); }
void operator delete (void* p, size_t, std::align_val_t) noexcept             { allocationcount::release (p); }
void operator delete[] (void* p, size_t, std::align_val_t) noexcept           { allocationcount::release (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept   { allocationcount::release (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { allocationcount::release (p); }

//==============================================================================
using namespace k562test;

namespace
{
    constexpr double rate = 48000.0;
    constexpr int preparedBlock = 512;

    // Holds the address of an id, not a copy, so the id must outlive the case tables; it is read
    // when apply runs.
    struct Setting { const juce::String* id; float value; };

    struct AllocationCase
    {
        std::string name;
        std::vector<Setting> settings;
        std::vector<int> blockSizes;   // cycled through; sizes above the prepared one are allowed
    };

    // GoogleTest finds this by argument lookup, so it must stay in the same namespace as the type.
    // Without it, a failing case would be printed as raw bytes.
    void PrintTo (const AllocationCase& c, std::ostream* os) { *os << c.name; }

    void fillNoise (juce::AudioBuffer<float>& buffer, juce::Random& random)
    {
        // nextFloat gives 0 up to but not including 1, so samples fall from -0.5 to just under
        // 0.5; 0.75, for instance, becomes 0.25.
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));
    }

    class AllocationTest : public FreshHomeTest
    {
    protected:
        void SetUp() override
        {
            FreshHomeTest::SetUp();
            p = makeProcessor();
            // Prepared for 512 samples, while the buffers below go up to 4096, so that blocks
            // beyond the announced size can be tried as well.
            p->prepareToPlay (rate, preparedBlock);

            // Buffers for every block length, made before anything is counted.
            for (int size : { 0, 1, 37, 64, 100, 480, 512, 2048, 4096 })
                blocks.emplace_back (2, size);
        }

        // Looks the buffer up by its length and returns a reference, so nothing is copied. A size
        // used in a test must also be listed in SetUp, or this throws and the test fails.
        juce::AudioBuffer<float>& blockOf (int size)
        {
            for (auto& b : blocks)
                if (b.getNumSamples() == size)
                    return b;
            throw std::runtime_error ("no block of " + std::to_string (size));
        }

        // Runs numBlocks blocks, cycling through the sizes; between blocks, optionally, the
        // automation step, counted like the blocks. Returns the allocations and releases counted.
        std::pair<int, int> runBlocks (const std::vector<int>& sizes, int numBlocks,
                                       const std::function<void (int)>& automation = {})
        {
            juce::MidiBuffer midi;
            juce::Random random (42);
            // Cleared on each run, so the result covers this run alone and a warm-up before it
            // leaves no trace.
            allocationcount::reset();

            for (int b = 0; b < numBlocks; ++b)
            {
                // With the sizes 512, 100, 1, 480 and 37, block 7 takes index 7 % 5 = 2, a single
                // sample.
                auto& block = blockOf (sizes[(size_t) b % sizes.size()]);
                // Refilled for every block, because processBlock works in place and has
                // overwritten the last input. It happens before the Scope, so making the noise is
                // not counted.
                fillNoise (block, random);

                // Lives until the end of this loop pass, so it covers the automation step and
                // processBlock but not the lookup or the noise of the next pass.
                allocationcount::Scope counting;
                if (automation)
                    automation (b);
                p->processBlock (block, midi);
            }

            return { allocationcount::allocations.load(), allocationcount::releases.load() };
        }

        void apply (const std::vector<Setting>& settings)
        {
            for (const auto& s : settings)
                setValue (*p, *s.id, s.value);
        }

        std::unique_ptr<PluginProcessor> p;
        std::vector<juce::AudioBuffer<float>> blocks;
    };

    std::vector<AllocationCase> allocationCases()
    {
        using namespace PluginIds;
        const std::vector<Setting> bothOn { { &bbdPower, 1 }, { &revPower, 1 } };
        // Appends b after a, and apply works in order, so an entry in b would win over one in a
        // with the same id.
        auto with = [] (std::vector<Setting> a, const std::vector<Setting>& b)
        {
            a.insert (a.end(), b.begin(), b.end());
            return a;
        };
        const std::vector<int> prepared { 512 };
        const std::vector<int> varying { 512, 100, 1, 480, 37 };

        // The names become part of the test names, so they must be unique and made of letters,
        // digits or underscores.
        std::vector<AllocationCase> cases {
            { "Defaults", {}, prepared },
            { "Oversampling", with (bothOn, { { &oversampling, 1 } }), prepared },
            { "ReverbFirst", with (bothOn, { { &moduleOrder, 1 } }), prepared },
            { "Parallel", with (bothOn, { { &processingType, 1 } }), prepared },
            { "ParallelDelayOnly", { { &bbdPower, 1 }, { &revPower, 0 }, { &processingType, 1 }, { &oversampling, 1 } }, prepared },
            { "ParallelNoSection", { { &bbdPower, 0 }, { &revPower, 0 }, { &processingType, 1 } }, prepared },
            { "EverythingOn", with (bothOn, { { &oversampling, 1 }, { &processingType, 1 }, { &duckingMode, 1 },
                                              { &outSat, 5 }, { &bbdSat, 5 }, { &revSat, 5 }, { &pingPongType, 1 },
                                              { &polarity, 1 }, { &regen, 8 }, { &decay, 9 } }), prepared },
            { "Bypassed", with (bothOn, { { &oversampling, 1 }, { &bypass, 1 } }), prepared },
            { "VaryingBlockSizes", with (bothOn, { { &oversampling, 1 } }), varying },
            { "BlocksLargerThanPrepared", with (bothOn, { { &oversampling, 1 } }), { 2048, 4096, 512 } },
            { "EmptyBlocks", bothOn, { 512, 0 } },
        };

        // Ducking in every position and mode.
        const char* positionNames[] = { "Dly", "Rev", "DlyRev", "Out" };
        // Four positions times three modes add 12 cases to the 11 above, 23 in all. Position 2
        // with mode 3 is named DuckingDlyRevMode3.
        for (int position = 0; position < 4; ++position)
            for (int mode = 1; mode <= 3; ++mode)
                cases.push_back ({ std::string ("Ducking") + positionNames[position] + "Mode" + std::to_string (mode),
                                   with (bothOn, { { &duckingMode, (float) mode }, { &duckingPos, (float) position },
                                                   { &duckingThreshold, -40 } }),
                                   prepared });
        return cases;
    }
}

class ProcessBlockAllocations : public AllocationTest, public ::testing::WithParamInterface<AllocationCase> {};

TEST_P (ProcessBlockAllocations, NoneOncePrepared)
{
    const auto& c = GetParam();
    apply (c.settings);

    // Warm-up: anything the first blocks may set up lazily (JUCE's timer thread, the first start
    // of each timer) happens here.
    runBlocks (c.blockSizes, 20);

    // Counts from zero again, without the warm-up. With five varying sizes, each is processed 80
    // times in these 400 blocks.
    const auto [allocations, releases] = runBlocks (c.blockSizes, 400);
    EXPECT_EQ (allocations, 0) << allocationcount::describeStacks();
    // Releases are checked separately, as freeing on the audio thread is heap work too, even when
    // nothing is allocated.
    EXPECT_EQ (releases, 0) << allocationcount::describeStacks();
}

INSTANTIATE_TEST_SUITE_P (Processor, ProcessBlockAllocations, ::testing::ValuesIn (allocationCases()),
                          [] (const auto& info) { return info.param.name; });

//==============================================================================
// Host automation arrives on the audio thread between blocks: every parameter is moved to a
// random value every block. The counted region covers the parameter calls as well.
struct AutomationCase
{
    const char* name;
    bool includeMutingParameters;   // Bypass and Reset restart the sections' mute timers
};

void PrintTo (const AutomationCase& c, std::ostream* os) { *os << c.name; }

class AutomationAllocations : public AllocationTest, public ::testing::WithParamInterface<AutomationCase> {};

TEST_P (AutomationAllocations, NoneWhileEveryParameterMoves)
{
    apply ({ { &PluginIds::bbdPower, 1 }, { &PluginIds::revPower, 1 } });

    // The parameters are looked up here, once, so that the counted step only follows pointers.
    std::vector<juce::RangedAudioParameter*> automated;
    for (const auto& id : p->getParameterIds())
        if (auto* param = p->getParameters().getParameter (id))
            if (GetParam().includeMutingParameters || (id != PluginIds::bypass && id != PluginIds::reset))
                automated.push_back (param);

    juce::Random random (7);
    // Random values for 600 blocks, drawn beforehand and laid out block by block. With 10
    // parameters, parameter 4 of block 3 reads index 3 * 10 + 4 = 34. The longest run has 300
    // blocks, so the wrap at 600 is not reached.
    std::vector<float> values (automated.size() * 600);
    for (auto& v : values)
        v = random.nextFloat();

    auto automation = [&] (int block)
    {
        // setValueNotifyingHost expects a normalised value from 0 to 1, which is what nextFloat
        // delivers, so no conversion to the parameter's range is needed.
        for (size_t i = 0; i < automated.size(); ++i)
            automated[i]->setValueNotifyingHost (values[((size_t) block % 600) * automated.size() + i]);
    };

    // The lambda is turned into a std::function at the call, before the first Scope begins, so any
    // memory that takes is not counted.
    runBlocks ({ 512, 64 }, 30, automation);
    const auto [allocations, releases] = runBlocks ({ 512, 64 }, 300, automation);
    EXPECT_EQ (allocations, 0) << allocationcount::describeStacks();
    EXPECT_EQ (releases, 0) << allocationcount::describeStacks();
}

INSTANTIATE_TEST_SUITE_P (Processor, AutomationAllocations,
                          ::testing::Values (AutomationCase { "AllParameters", true },
                                             AutomationCase { "AllButBypassAndReset", false }),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
// A host tempo that changes every block re-derives the tempo-locked delay timing on the audio thread.
namespace
{
    struct ChangingTempo : juce::AudioPlayHead
    {
        // The position is built afresh from bpm and returned by value, so the play head itself
        // adds no heap calls to the count.
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (bpm);
            info.setIsPlaying (true);
            return info;
        }

        double bpm = 120.0;
    };
}

TEST_F (AllocationTest, NoneWhileTheHostTempoMoves)
{
    apply ({ { &PluginIds::bbdPower, 1 }, { &PluginIds::bbdLockToDaw, 1 }, { &PluginIds::revLockToDaw, 1 },
             { &PluginIds::oversampling, 1 } });

    ChangingTempo playHead;
    // The processor keeps this raw pointer, and it outlives the local play head, so the pointer is
    // cleared again before the test ends.
    p->setPlayHead (&playHead);
    // Runs from 60 up to 60 + 49 * 3.7 = 241.3 BPM in 50 steps and then drops back to 60, so
    // consecutive blocks never share a tempo.
    auto changeTempo = [&playHead] (int block) { playHead.bpm = 60.0 + (block % 50) * 3.7; };

    runBlocks ({ 512 }, 20, changeTempo);
    const auto [allocations, releases] = runBlocks ({ 512 }, 300, changeTempo);
    p->setPlayHead (nullptr);
    EXPECT_EQ (allocations, 0) << allocationcount::describeStacks();
    EXPECT_EQ (releases, 0) << allocationcount::describeStacks();
}

//==============================================================================
// The counter itself: it sees both layers on its own thread, and nothing of other threads.
namespace
{
    void* volatile sink = nullptr;   // keeps the compiler from eliding allocation pairs
}

TEST (AllocationCounter, CountsBothLayersOnTheFlaggedThreadOnly)
{
    allocationcount::reset();
    {
        allocationcount::Scope counting;
        sink = new int (5);
        delete static_cast<int*> (sink);
        sink = std::malloc (64);
        std::free (sink);
        sink = new (std::align_val_t (64)) float[16];
        // Memory from the aligned form has to go back through the aligned delete, which a plain
        // delete[] on a float pointer would not choose. Floats need no destructor, so calling the
        // operator directly is enough.
        operator delete[] (sink, std::align_val_t (64));
        // Declared after the Scope and so destroyed before it: the buffer's release still falls
        // inside the counted region.
        juce::AudioBuffer<double> buffer (2, 100);          // JUCE's HeapBlock: std::malloc
    }
    // One each from new, malloc, the aligned new[] and the buffer, with four matching releases.
    EXPECT_EQ (allocationcount::allocations.load(), 4);
    EXPECT_EQ (allocationcount::releases.load(), 4);

    // Allocations inside the JUCE library code count as well.
    allocationcount::reset();
    {
        allocationcount::Scope counting;
        const auto text = juce::String::repeatedString ("ab", 100);
        ASSERT_EQ (text.length(), 200);
    }
    EXPECT_GE (allocationcount::allocations.load(), 1);
    // The string is destroyed before the Scope ends, so whatever it allocated must have been
    // released by then. The exact number is left open, as it depends on how JUCE builds the
    // string.
    EXPECT_EQ (allocationcount::releases.load(), allocationcount::allocations.load());

    std::atomic<bool> go { false }, done { false };
    // Started before the reset and the Scope, because creating a thread allocates on this thread.
    // It waits for go, so its own allocation falls while this thread is counting.
    std::thread other ([&]
    {
        while (! go)
            std::this_thread::yield();
        sink = new int[100];
        delete[] static_cast<int*> (sink);
        done = true;
    });

    allocationcount::reset();
    {
        allocationcount::Scope counting;
        go = true;
        // Keeps the Scope open until the other thread has finished its new and delete; ending it
        // sooner could miss the overlap being tested. Yielding makes no heap call.
        while (! done)
            std::this_thread::yield();
    }
    // Joined outside the Scope, so the thread's clean-up is kept out of the count.
    other.join();
    EXPECT_EQ (allocationcount::allocations.load(), 0);
}
