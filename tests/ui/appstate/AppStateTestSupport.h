#pragma once

#include "ui/AppState.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>
#include <utility>

namespace brenlow::ui::test
{

// Runs the message loop for a while, so asynchronous messages arrive.
void pump (int milliseconds = 50);

// Counts the change messages of a broadcaster while it lives.
class ChangeCounter : public juce::ChangeListener
{
public:
    explicit ChangeCounter (juce::ChangeBroadcaster& source);
    ~ChangeCounter() override;

    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }

    // The messages that arrived after pumping the loop; resets the count.
    int take();

    int count = 0;

private:
    juce::ChangeBroadcaster& broadcaster;
};

using SettingsValues = std::initializer_list<std::pair<const char*, const char*>>;

// The application's settings file below a home folder, and the earlier name's.
juce::File currentSettingsFile (const juce::File& home);
juce::File earlierSettingsFile (const juce::File& home);

// Writes a settings file holding exactly these values.
void writeSettings (const juce::File& file, SettingsValues values);
void writeSettings (const juce::File& file, const juce::StringPairArray& values);

// Every key and value of a settings file as it is on disk.
juce::StringPairArray readSettings (const juce::File& file);

// A short WAV of silence; creates the parent folders.
void writeWav (const juce::File& file);

// Imports the files into the session and returns the new tracks' ids, in
// track order.
juce::StringArray importTracks (Session& session, const juce::Array<juce::File>& files);

// The modal alert window on top, if any.
juce::AlertWindow* topAlertWindow();

// Answers the alert window on top: puts the text into its field "name" (when
// it has one), dismisses it with the result and lets the answer arrive.
void answerAlert (const juce::String& name, int result);

// Closes every alert window still open, so none leaks into the next test.
void dismissAllAlerts();

} // namespace brenlow::ui::test
