#pragma once

#include <juce_core/juce_core.h>

#include <ctime>
#include <functional>
#include <memory>

namespace brenlow::fs
{

// One write of one file: the content goes to a hidden temporary file beside
// the target, which replaces the target only on commit. Anything not
// committed is deleted when the object goes, so an early return abandons the
// work and leaves the target as it was. A write killed with the process
// leaves its temporary behind; the next commit of the same target removes it.
class AtomicOutput
{
public:
    explicit AtomicOutput (const juce::File& target);
    ~AtomicOutput();

    AtomicOutput (const AtomicOutput&) = delete;
    AtomicOutput& operator= (const AtomicOutput&) = delete;

    // The temporary file to write, or an empty file when there is none.
    juce::File file() const;

    // Replaces the target with the temporary file, then removes temporaries
    // of the same target that earlier, interrupted writes left behind.
    bool commit();
    void abandon();

    bool isCommitted() const noexcept { return committed; }
    const juce::String& getError() const noexcept { return error; }
    const juce::File& getTarget() const noexcept { return target; }

private:
    juce::File target;
    std::unique_ptr<juce::TemporaryFile> temp;
    timespec startedAt {};
    juce::String error;
    bool committed = false;
};

// Writes a file through an AtomicOutput: `writeContent` writes into the
// temporary file's stream and returns false when a write failed; the target is
// replaced only when it succeeded. On failure returns false with one sentence
// in `error`.
bool writeAtomically (const juce::File& target, const std::function<bool (juce::OutputStream&)>& writeContent, juce::String& error);

// Writes text as UTF-8 without a byte-order mark, line breaks as "\n", through
// an AtomicOutput. On failure returns false with one sentence in `error`.
bool writeTextAtomically (const juce::File& target, const juce::String& text, juce::String& error);

} // namespace brenlow::fs
