#include "ui/BrenlowApplication.h"

#include <clocale>

// Non-ASCII letters are only lower-cased and classified by the C library
// when the character type locale knows UTF-8.
int main (int argc, char* argv[])
{
    std::setlocale (LC_CTYPE, "C.UTF-8");
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase*
    { return new brenlow::ui::BrenlowApplication(); };
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
