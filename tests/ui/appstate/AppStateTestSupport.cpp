/*
 * Helpers shared by the AppState tests. They run the message loop, count change messages, find and
 * write settings files in XML, write silent WAVs, import tracks and answer modal alerts.
 * ChangeCounter::take, answerAlert and dismissAllAlerts all pump the loop, so asynchronous
 * messages arrive before a test looks.
 */
#include "AppStateTestSupport.h"

#include "support/ToneFiles.h"

namespace brenlow::ui::test
{
namespace
{
// Writing and reading both use these options, so a file written here is read back in the same XML
// form.
juce::PropertiesFile::Options xmlSettings()
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}
} // namespace

void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

ChangeCounter::ChangeCounter (juce::ChangeBroadcaster& source) : broadcaster (source)
{
    broadcaster.addChangeListener (this);
}

ChangeCounter::~ChangeCounter()
{
    broadcaster.removeChangeListener (this);
}

int ChangeCounter::take()
{
    // Pumping first lets queued change messages arrive before the count is read and reset.
    pump();
    const auto seen = count;
    count = 0;
    return seen;
}

juce::File currentSettingsFile (const juce::File& home)
{
    return home.getChildFile ("Corvane/Corvane.settings");
}

juce::File earlierSettingsFile (const juce::File& home)
{
    return home.getChildFile ("Brenlow/Brenlow.settings");
}

void writeSettings (const juce::File& file, SettingsValues values)
{
    juce::StringPairArray pairs;

    for (const auto& [key, value] : values)
        pairs.set (key, juce::String::fromUTF8 (value));

    writeSettings (file, pairs);
}

void writeSettings (const juce::File& file, const juce::StringPairArray& values)
{
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    // The file is deleted first because a PropertiesFile loads any existing file, and the result
    // must hold exactly the given values.
    file.deleteFile();
    juce::PropertiesFile settings (file, xmlSettings());
    for (const auto& key : values.getAllKeys())
        settings.setValue (key, values[key]);

    ASSERT_TRUE (settings.save());
}

juce::StringPairArray readSettings (const juce::File& file)
{
    juce::PropertiesFile settings (file, xmlSettings());
    return settings.getAllProperties();
}

void writeWav (const juce::File& file)
{
    // Two channels of 32 silent frames at 48 kHz, stored as 16-bit samples.
    brenlow::test::writeAudioFile (file, brenlow::test::AudioFileKind::wav, 48000.0, 2, 32,
                                   [] (int, juce::int64) { return 0.0f; }, 16);
}

juce::StringArray importTracks (Session& session, const juce::Array<juce::File>& files)
{
    const auto before = session.getTracks().size();
    session.importPaths (files, false);

    juce::StringArray ids;

    // The ids are read from the index where the track list ended before the import, so only tracks
    // appended by it are returned.
    for (auto i = before; i < session.getTracks().size(); ++i)
        ids.add (session.getTracks()[i].id);

    return ids;
}

juce::AlertWindow* topAlertWindow()
{
    return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
}

void answerAlert (const juce::String& name, int result)
{
    auto* window = topAlertWindow();
    ASSERT_NE (window, nullptr);

    if (auto* field = window->getTextEditor ("name"))
        field->setText (name);

    window->exitModalState (result);
    pump();
}

void dismissAllAlerts()
{
    // The guard caps the loop at ten closes, in case an alert does not go away or another one
    // opens in its place.
    for (int guard = 0; guard < 10 && topAlertWindow() != nullptr; ++guard)
    {
        topAlertWindow()->exitModalState (0);
        pump (20);
    }
}

} // namespace brenlow::ui::test
