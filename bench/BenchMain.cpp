// The benchmark program's main. The framework is started before the first
// benchmark and shut down after the last, once the objects the benchmarks
// share are gone, so that none of its singletons is left for the static
// destructors. An assertion of the framework fails the run.
#include "BenchRun.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdlib>
#include <vector>

namespace brenlow::bench
{
namespace
{
std::vector<std::function<void()>>& endOfRunTasks()
{
    static std::vector<std::function<void()>> tasks;
    return tasks;
}

// Writes the framework's log to the standard error, as the framework does
// without a logger, and counts the assertions in it (the framework logs
// each one as "JUCE Assertion failure in <file>:<line>"). One that comes
// after main has returned, from a static destructor, ends the program at
// once with a failure, since main's status is given by then.
class AssertionCounter : public juce::Logger
{
public:
    int count() const noexcept { return assertions.load(); }
    void failAtOnceFromNowOn() noexcept { atOnce = true; }

private:
    void logMessage (const juce::String& message) override
    {
        juce::Logger::outputDebugString (message);

        if (! message.startsWith ("JUCE Assertion failure"))
            return;

        ++assertions;

        if (atOnce.load())
            std::_Exit (EXIT_FAILURE);
    }

    std::atomic<int> assertions { 0 };
    std::atomic<bool> atOnce { false };
};

void runTheEndOfRunTasks()
{
    auto& tasks = endOfRunTasks();

    while (! tasks.empty())
    {
        const auto task = std::move (tasks.back());
        tasks.pop_back();
        task();
    }
}
} // namespace

void atTheEndOfTheRun (std::function<void()> task)
{
    endOfRunTasks().push_back (std::move (task));
}
} // namespace brenlow::bench

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return EXIT_FAILURE;

    // Never deleted, so that it also hears the static destructors.
    auto* assertions = new brenlow::bench::AssertionCounter();
    juce::Logger::setCurrentLogger (assertions);

    {
        const juce::ScopedJuceInitialiser_GUI framework;
        benchmark::RunSpecifiedBenchmarks();
        brenlow::bench::runTheEndOfRunTasks();
    }

    benchmark::Shutdown();
    assertions->failAtOnceFromNowOn();
    return assertions->count() == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
