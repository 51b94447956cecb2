#pragma once

#include <functional>

// The run of the benchmark program (its main is in BenchMain.cpp): the
// framework is up from before the first benchmark until after the last.
namespace brenlow::bench
{

// Runs the task when the benchmarks are done, while the framework is still
// up; tasks run in the reverse order of these calls. Objects that several
// benchmarks share are deleted this way: a component or a timer deleted
// after the framework has shut down would bring its singletons back.
void atTheEndOfTheRun (std::function<void()> task);

} // namespace brenlow::bench
