/*
 * Builds what the review tests need: stereo tone files, a preset of four keyword stems plus a "No
 * Brass" submix, and two cue folders of named tracks. The fixture makes an AppState, sets that
 * preset before any import so imported tracks are sorted by these stems, and opens a ReviewPage in
 * a window. Its finders read the tree by unique names, with headings as "stem:unassigned" or
 * "stem:<id>" and rows as "track:<id>", and map rows back to file names through the session. Each
 * click goes to the row's parent component as a real mouse down and up, then pumps two page timer
 * ticks so the page catches up.
 */
#include "ReviewPageTestSupport.h"

#include "support/ToneFiles.h"

#include <cmath>

namespace brenlow::ui::test
{
namespace
{
// Each keyword becomes one KeywordRule with only its pattern set; priority is 0 unless given, and
// Strings alone gets 1.
StemDefinition makeStem (const juce::String& name, juce::uint32 colour, const juce::StringArray& keywords, int priority = 0)
{
    StemDefinition stem;
    stem.displayName = name;
    stem.colour = colour;
    stem.priority = priority;

    for (const auto& keyword : keywords)
    {
        KeywordRule rule;
        rule.pattern = keyword;
        stem.rules.push_back (rule);
    }

    return stem;
}

// Depth-first in tree order: "track:" rows are looked up in the session and matched by file name,
// and any other item is searched below. With both cues shown, "Violins.wav" returns the first row
// met.
juce::TreeViewItem* findRow (juce::TreeViewItem& parent, const Session& session, const juce::String& fileName)
{
    for (int i = 0; i < parent.getNumSubItems(); ++i)
    {
        auto* item = parent.getSubItem (i);
        const auto name = item->getUniqueName();

        if (name.startsWith ("track:"))
        {
            if (const auto* t = session.findTrack (name.fromFirstOccurrenceOf ("track:", false, false)))
                if (t->file.getFileName() == fileName)
                    return item;
        }
        else if (auto* found = findRow (*item, session, fileName))
        {
            return found;
        }
    }

    return nullptr;
}
} // namespace

void writeToneWav (const juce::File& file, double seconds, float amplitude)
{
    constexpr double rate = 48000.0;
    // One second gives 48000 frames; the 0.01 s files of the large session give 480.
    const auto frames = (juce::int64) (seconds * rate);

    // The tone swells from a third of the amplitude to all of it at the
    // middle and back, so its waveform has a shape to look at.
    const auto swelling = [frames, amplitude] (int, juce::int64 frame)
    {
        const double t = (double) frame / (double) frames;
        // At t = 0 the swell is 0.35 and at t = 0.5 it is 1.0, so an amplitude of 0.5 peaks at 0.5
        // in the middle.
        const double swell = 0.35 + 0.65 * std::sin (juce::MathConstants<double>::pi * t);
        return (float) (amplitude * swell * std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * (double) frame / rate));
    };

    brenlow::test::writeAudioFile (file, brenlow::test::AudioFileKind::wav, rate, 2, frames, swelling, 32);
}

Preset makeReviewPreset (const Preset& base)
{
    auto preset = base;
    // The base preset's stems and submixes are dropped, so only the four below exist; renumber
    // runs after all four adds and before the loop below reads stem.id.
    preset.schema.stems.clear();
    preset.schema.submixes.clear();
    preset.schema.add (makeStem ("Strings", 0xff6fa8dc, { "violin", "viola", "cello" }, 1));
    preset.schema.add (makeStem ("Brass", 0xffe69138, { "horn", "trumpet" }));
    preset.schema.add (makeStem ("Percussion", 0xffcc4125, { "shaker", "drum" }));
    preset.schema.add (makeStem ("Synth", 0xff8e7cc3, { "pad", "arp" }));
    preset.schema.renumber();

    const auto mixId = preset.schema.addSubmix ("No Brass");
    // Each stem is set in or out of the submix: every stem except Brass is in it.
    for (auto& stem : preset.schema.stems)
        preset.schema.setSubmixMembership (mixId, stem.id, stem.displayName != "Brass");

    return preset;
}

ReviewFixtureFolders writeReviewFixtures (const juce::File& root)
{
    // Opening gets six files and Chase four, each one second long at the default amplitude.
    ReviewFixtureFolders folders { root.getChildFile ("1m01 Opening"), root.getChildFile ("1m02 Chase") };

    for (auto name : { "Violins", "Trumpet", "Horn Pad", "Violin Drum", "Celeste", "Shaker" })
        writeToneWav (folders.opening.getChildFile (juce::String (name) + ".wav"));

    for (auto name : { "Violins", "Celeste Hi", "Arp", "Horn" })
        writeToneWav (folders.chase.getChildFile (juce::String (name) + ".wav"));

    return folders;
}

void letReviewPageCatchUp()
{
    constexpr int pageTimerMilliseconds = 100;
    // The page timer runs every 100 ms, so two ticks take at least about 200 ms.
    ASSERT_TRUE (pumpTimerTicks (pageTimerMilliseconds, 2)) << "the message loop did not turn";
}

//==============================================================================
ReviewTestBase::ReviewTestBase()
{
    // The default look and feel is restored to nullptr in the destructor, whose body runs before
    // the lookAndFeel member is destroyed.
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
}

ReviewTestBase::~ReviewTestBase()
{
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

//==============================================================================
ReviewPageFixture::~ReviewPageFixture()
{
    // Preview is stopped first, and the window goes before the page it shows. The pump lets
    // pending messages from the page run before the state it refers to is destroyed.
    if (state != nullptr)
        state->preview.stop();

    window.reset();
    page.reset();
    pump (20);
    state.reset();
}

void ReviewPageFixture::openPage (bool withAudio, bool importCues)
{
    if (withAudio)
        brenlow::test::writeNullAudioConfig (home.home());

    // Each call replaces the whole state, so a test calls openPage once before building anything
    // on it.
    state = std::make_unique<AppState>();
    state->session.setPreset (makeReviewPreset (state->session.getPreset()));

    if (importCues)
    {
        const auto folders = writeReviewFixtures (media.path());
        state->session.importPaths ({ folders.opening, folders.chase }, true);
    }

    page = std::make_unique<ReviewPage> (*state);
    window = std::make_unique<ScopedWindow> (*page, juce::Rectangle<int> (40, 40, 1360, 860));
    tick();
}

void ReviewPageFixture::tick()
{
    letReviewPageCatchUp();
}

juce::TreeViewItem* ReviewPageFixture::heading (const juce::String& uniqueName)
{
    auto* root = page->getTree().getRootItem();

    for (int i = 0; i < root->getNumSubItems(); ++i)
        if (root->getSubItem (i)->getUniqueName() == uniqueName)
            return root->getSubItem (i);

    return nullptr;
}

juce::String ReviewPageFixture::stemIdOf (const juce::String& stemName) const
{
    for (const auto& stem : state->session.getPreset().schema.stems)
        if (stem.displayName == stemName)
            return stem.id;

    return {};
}

juce::TreeViewItem* ReviewPageFixture::stemHeading (const juce::String& stemName)
{
    // An empty name means the "Unassigned" heading; a name no stem has gives "stem:" with an empty
    // id, which matches no heading.
    return heading (stemName.isEmpty() ? juce::String ("stem:unassigned") : "stem:" + stemIdOf (stemName));
}

juce::StringArray ReviewPageFixture::tracksUnder (juce::TreeViewItem* headingItem) const
{
    juce::StringArray names;

    if (headingItem == nullptr)
        return names;

    // Rows whose id is not a track in the session are skipped rather than listed.
    for (int i = 0; i < headingItem->getNumSubItems(); ++i)
        if (const auto* t = state->session.findTrack (
                headingItem->getSubItem (i)->getUniqueName().fromFirstOccurrenceOf ("track:", false, false)))
            names.add (t->file.getFileName());

    return names;
}

juce::StringArray ReviewPageFixture::tracksUnderStem (const juce::String& stemName)
{
    return tracksUnder (stemHeading (stemName));
}

juce::String ReviewPageFixture::listedUnder (const juce::String& stemName)
{
    auto names = tracksUnderStem (stemName);
    // Sorting with case kept makes the result independent of tree order, so tests compare contents
    // as sets.
    names.sort (false);
    return names.joinIntoString (", ");
}

juce::TreeViewItem* ReviewPageFixture::row (const juce::String& fileName) const
{
    return findRow (*page->getTree().getRootItem(), state->session, fileName);
}

const TrackItem* ReviewPageFixture::track (const juce::String& fileName) const
{
    for (const auto& t : state->session.getTracks())
        if (t.file.getFileName() == fileName)
            return &t;

    return nullptr;
}

juce::String ReviewPageFixture::stemNameOf (const juce::String& fileName) const
{
    const auto* t = track (fileName);

    // "(missing)" tells a track that does not exist apart from one that is only unassigned, which
    // returns an empty string.
    if (t == nullptr)
        return "(missing)";

    if (const auto* stem = state->session.getPreset().schema.findById (t->stemId))
        return stem->displayName;

    return {};
}

void ReviewPageFixture::click (juce::TreeViewItem& item, juce::ModifierKeys modifiers)
{
    auto& tree = page->getTree();
    tree.scrollToKeepItemVisible (&item);
    // The pump lets the scroll lay out the rows; the wait below keeps pumping until the tree has
    // built a component for this item.
    pump (40);
    juce::Component* itemComponent = nullptr;
    ASSERT_TRUE (pumpUntil ([&] { return (itemComponent = tree.getItemComponent (&item)) != nullptr; }))
        << "the row was not shown";
    auto* content = itemComponent->getParentComponent();
    const juce::Point<int> where (itemComponent->getWidth() / 2, itemComponent->getHeight() / 2);
    // Both events go to the row component's parent at the row's centre, with the same modifiers,
    // so shift, command and right-button clicks take the tree's own paths.
    content->mouseDown (mouseAt (*itemComponent, where, false, modifiers));
    content->mouseUp (mouseAt (*itemComponent, where, false, modifiers));

    // The buttons follow the selection at the page's next tick.
    letReviewPageCatchUp();
}

void ReviewPageFixture::rightClick (juce::TreeViewItem& item)
{
    click (item, juce::ModifierKeys::rightButtonModifier);
}

juce::Button& ReviewPageFixture::button (const juce::String& text)
{
    for (auto* child : page->getChildren())
        if (auto* b = dynamic_cast<juce::Button*> (child))
            if (b->getButtonText() == text)
                return *b;

    ADD_FAILURE() << "no button " << text;
    return *dynamic_cast<juce::Button*> (page->getChildComponent (0));
}

juce::ComboBox& ReviewPageFixture::comboBox (const juce::String& componentId)
{
    auto* box = dynamic_cast<juce::ComboBox*> (page->findChildWithID (componentId));
    EXPECT_NE (box, nullptr) << componentId;
    return *box;
}

juce::String ReviewPageFixture::summary()
{
    auto* label = dynamic_cast<juce::Label*> (page->findChildWithID ("summary"));
    // An empty string is returned when the page has no "summary" label.
    return label != nullptr ? label->getText() : juce::String();
}

} // namespace brenlow::ui::test
