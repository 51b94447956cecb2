// One output format row of the "Formats" block: its controls, the rates a
// codec offers, the note on what will not be delivered as it reads, the
// sub-folder chooser and the row's layout; and the captions above the rows.
#include "ui/pages/export/FormatRow.h"

#include "core/codec/FormatCapabilities.h"
#include "core/fs/SafePath.h"
#include "ui/AppLookAndFeel.h"
#include "ui/AppTheme.h"
#include "ui/AsyncDialogs.h"
#include "ui/Palette.h"
#include "ui/RowSlices.h"

namespace brenlow::ui
{
namespace
{
// Column widths shared by the rows and their captions.
constexpr int toggleWidth = 26;
// The sub-folder field has no width of its own; it takes what is left between the dither box and
// the choose button.
constexpr int codecWidth = 72;
constexpr int wordLengthWidth = 100;
constexpr int rateWidth = 116;
constexpr int ditherWidth = 176;
constexpr int chooseWidth = 36;
constexpr int gap = 5;
constexpr int rowHeight = 30;
// 52 is the 30 px control line plus the 5 px gap and the 17 px note line that resized lays out.
constexpr int rowHeightWithNote = 52;

// Item ids are index plus one, and getFormat casts id minus one to DitherMode, so this order must
// follow the DitherMode values.
const char* const ditherTexts[] = { "No dither", "TPDF auto-black", "Shaped TPDF auto-black", "TPDF continuous",
                                    "Shaped TPDF continuous" };

// Codec box ids are the codec value plus one. Id 0, meaning nothing selected, falls back to wav,
// and any id above 3 reads as mp3. For example, id 2 gives the codec whose value is 1.
Codec codecForId (int id)
{
    if (id <= 0)
        return Codec::wav;
    if (id >= 4)
        return Codec::mp3;
    return static_cast<Codec> (id - 1);
}

juce::String wordLengthText (SampleFormat format)
{
    if (format == SampleFormat::float32)
        return "32-bit float";
    // Other formats read from their bit count, for example "24-bit" when bitsFor gives 24.
    return juce::String (bitsFor (format)) + "-bit";
}

juce::String kilohertz (double rate)
{
    // Hertz to kilohertz with one decimal, so 44100 reads "44.1" and 48000 reads "48.0".
    return juce::String (rate / 1000.0, 1);
}

// The picked folder as a name inside the root, or empty when it is not
// exactly one level inside it.
juce::String directChildName (const juce::File& root, const juce::File& picked)
{
    // Backslashes become slashes so a two-level Windows path also fails the "/" test, and ".."
    // rejects a path that climbs out. For example, root /music/out with picked /music/out/mp3
    // gives "mp3", while /music/out/mp3/hi gives "mp3/hi" and so empty.
    if (! root.isDirectory() || ! paths::isInsideDirectory (root, picked) || picked == root)
        return {};
    const auto relative = picked.getRelativePathFrom (root).replaceCharacter ('\\', '/');
    if (relative.isEmpty() || relative.contains ("/") || relative.contains (".."))
        return {};
    return relative;
}
} // namespace

FormatRow::FormatRow (int index, std::function<void()> changed, std::function<juce::File()> folder)
    : rowIndex (index), onChange (std::move (changed)), exportFolder (std::move (folder))
{
    addAllAndMakeVisible (*this, { &enableToggle, &codecBox, &wordLengthBox, &rateBox, &ditherBox, &subFolderField,
                                   &chooseButton, &note });

    enableToggle.setTooltip ("Write this format.");
    // Ids are the codec value plus one, so 0 stays free for "nothing selected".
    for (auto codec : formats::offeredCodecs())
        codecBox.addItem (toString (codec).toUpperCase(), (int) codec + 1);
    subFolderField.setMultiLine (false);
    subFolderField.setIndents (4, 7);
    setPlaceholder (subFolderField, "sub-folder (optional)");
    subFolderField.setTooltip ("A folder underneath the export folder. Type a name, or use the button to pick one.");
    chooseButton.setTooltip ("Pick a folder inside the export folder.");
    setLabelTone (note, LabelTone::warning);
    note.setFont (AppLookAndFeel::captionFont());
    note.setBorderSize ({});

    // A new codec can change which word lengths and rates exist, so the lists are rebuilt before
    // the change is reported.
    codecBox.onChange = [this]
    {
        rebuildForCodec();
        userChanged();
    };
    wordLengthBox.onChange = [this] { userChanged(); };
    // Only a pick made outside setFormat marks the rate as chosen, which gives up a stored rate
    // the box could not show.
    rateBox.onChange = [this]
    {
        if (! updating)
            rateChosen = true;
        userChanged();
    };
    ditherBox.onChange = [this] { userChanged(); };
    enableToggle.onClick = [this] { userChanged(); };
    // The sub-folder is reported when the field loses focus or Return is pressed, not on each key,
    // so one edit fires onChange once.
    subFolderField.onFocusLost = [this] { userChanged(); };
    subFolderField.onReturnKey = [this]
    {
        userChanged();
        subFolderField.giveAwayKeyboardFocus();
    };
    chooseButton.onClick = [this] { chooseSubFolder(); };

    // Fills the lists for the codec box's id, which is 0 here and so wav, so the row never shows
    // empty boxes.
    rebuildForCodec();
}

void FormatRow::userChanged()
{
    // Changes made while setFormat loads a format are not reported, so loading a preset never
    // counts as an edit.
    if (updating)
        return;
    updateNote();
    if (onChange)
        onChange();
}

void FormatRow::rebuildForCodec()
{
    const auto codec = codecForId (codecBox.getSelectedId());

    // Ids are read before clearing, so a word length or rate the new codec also offers survives
    // the switch. Others fall back to the codec's default word length and to "Project rate".
    const auto previousWordLength = wordLengthBox.getSelectedId();
    wordLengthBox.clear (juce::dontSendNotification);
    for (auto format : formats::supportedSampleFormats (codec))
        wordLengthBox.addItem (wordLengthText (format), (int) format + 1);
    if (wordLengthBox.indexOfItemId (previousWordLength) >= 0)
        wordLengthBox.setSelectedId (previousWordLength, juce::dontSendNotification);
    else
        wordLengthBox.setSelectedId ((int) formats::defaultSampleFormat (codec) + 1, juce::dontSendNotification);

    const auto previousRate = rateBox.getSelectedId();
    rateBox.clear (juce::dontSendNotification);
    // Id 1 means the project rate, and every other id is the rate in hertz itself, for example
    // 48000. That is why getFormat reads ids below 2 as 0.0.
    rateBox.addItem ("Project rate", 1);
    for (auto rate : formats::supportedSampleRates (codec))
        rateBox.addItem (describeSampleRate (rate), (int) rate);
    // When nothing is selected because a stored rate is missing from the list, and the user has
    // not picked a rate, the stored rate is tried again. Switching codecs therefore keeps it, and
    // it becomes selected once a codec offers it.
    if (rateBox.indexOfItemId (previousRate) >= 0)
        rateBox.setSelectedId (previousRate, juce::dontSendNotification);
    else if (previousRate == 0 && ! rateChosen && storedRate > 0.0)
        rateBox.setSelectedId ((int) storedRate, juce::dontSendNotification);   // still not showable: no selection
    else
        rateBox.setSelectedId (1, juce::dontSendNotification);

    // The dither list does not depend on the codec and is filled only the first time.
    if (ditherBox.getNumItems() == 0)
        for (int i = 0; i < (int) std::size (ditherTexts); ++i)
            ditherBox.addItem (ditherTexts[i], i + 1);
}

OutputFormat FormatRow::getFormat() const
{
    OutputFormat format;
    format.enabled = enableToggle.getToggleState();
    format.codec = codecForId (codecBox.getSelectedId());

    const auto wordId = wordLengthBox.getSelectedId();
    // Word-length ids are the sample format value plus one. No selection reads as 16-bit and ids
    // above 2 as float; coerceSampleFormat then fits the result to the codec.
    const auto word = wordId <= 0 ? SampleFormat::pcm16 : wordId > 2 ? SampleFormat::float32
                                                                      : static_cast<SampleFormat> (wordId - 1);
    format.sampleFormat = formats::coerceSampleFormat (format.codec, word);

    const auto rateId = rateBox.getSelectedId();
    // No selection, a stored rate and no user pick means the box could not show that rate, so the
    // stored value is returned instead of the project rate.
    if (rateId == 0 && ! rateChosen && storedRate > 0.0)
        format.sampleRate = storedRate;
    else
        format.sampleRate = rateId < 2 ? 0.0 : (double) rateId;

    // The row has no bitrate control; every format it returns carries 320.
    format.mp3Bitrate = 320;
    const auto ditherId = ditherBox.getSelectedId();
    // The dither id is clamped to the last listed item, and no selection reads as no dither.
    const auto lastDither = juce::jmax (0, ditherBox.getNumItems() - 1);
    format.dither = ditherId <= 0 ? DitherMode::none : static_cast<DitherMode> (juce::jmin (ditherId - 1, lastDither));
    format.subFolder = subFolderField.getText().trim();
    return format;
}

void FormatRow::setFormat (const OutputFormat& format, double projectRate)
{
    // While updating is set, none of the steps below reports a change. rateChosen is cleared so
    // the stored rate wins until the user picks one.
    updating = true;
    projectSampleRate = projectRate;
    storedRate = format.sampleRate;
    rateChosen = false;

    enableToggle.setToggleState (format.enabled, juce::dontSendNotification);
    // A codec isCodecAvailable rejects is shown as wav, and the word length is fitted to the codec
    // actually shown.
    const auto codec = formats::isCodecAvailable (format.codec) ? format.codec : Codec::wav;
    storedWordLength = formats::coerceSampleFormat (codec, format.sampleFormat);

    codecBox.setSelectedId ((int) codec + 1, juce::dontSendNotification);
    // The lists are rebuilt for the codec before word length, rate and dither are selected, since
    // an id not yet in a list cannot be selected.
    rebuildForCodec();
    wordLengthBox.setSelectedId ((int) storedWordLength + 1, juce::dontSendNotification);
    // A rate of 0 or less selects "Project rate". A stored rate not in the list leaves no
    // selection, which getFormat reads back as storedRate.
    rateBox.setSelectedId (format.sampleRate <= 0.0 ? 1 : (int) format.sampleRate, juce::dontSendNotification);
    ditherBox.setSelectedId ((int) format.dither + 1, juce::dontSendNotification);
    subFolderField.setText (format.subFolder, juce::dontSendNotification);

    updating = false;
    // The note is computed from getFormat, so it runs after all controls show the loaded format.
    updateNote();
}

int FormatRow::getPreferredHeight() const
{
    return note.getText().isEmpty() ? rowHeight : rowHeightWithNote;
}

void FormatRow::updateNote()
{
    const auto format = getFormat();
    // Example: with a project rate of 44100 and a codec whose nearest supported rate is 48000, the
    // gap exceeds 0.5 Hz. The note then reads "cannot store 44.1 kHz: it will be resampled to 48.0
    // kHz".
    const auto rate = format.sampleRate > 0.0 ? format.sampleRate : projectSampleRate;
    const auto nearest = formats::nearestSupportedSampleRate (format.codec, rate);

    juce::String text;
    if (std::abs (nearest - rate) > 0.5)
        text << toString (format.codec).toUpperCase() << " cannot store " << kilohertz (rate)
             << " kHz: it will be resampled to " << kilohertz (nearest) << " kHz.";

    if (format.sampleFormat == SampleFormat::float32 && format.dither != DitherMode::none)
    {
        if (text.isNotEmpty())
            text << "  ";
        text << "Dither is skipped for floating point output.";
    }

    // Only when the note appears or disappears does the preferred height change between 30 and 52,
    // so only then are this row and its parent laid out again.
    const auto wasShown = note.getText().isNotEmpty();
    note.setText (text, juce::dontSendNotification);
    if (wasShown != text.isNotEmpty())
    {
        resized();
        if (auto* parent = getParentComponent())
            parent->resized();
    }
}

void FormatRow::chooseSubFolder()
{
    // The export folder is read at the time of the click, and the callback checks against that
    // same folder. Without a folder, the browser opens in the user's music folder.
    const auto root = exportFolder ? exportFolder() : juce::File();
    const auto start = root.isDirectory() ? root : juce::File::getSpecialLocation (juce::File::userMusicDirectory);

    juce::Component::SafePointer<FormatRow> safeThis (this);
    dialogs::choose ("Choose a sub-folder inside the export folder", start, {},
                     juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                     [safeThis, root] (const juce::Array<juce::File>& chosen)
                     {
                         if (safeThis == nullptr || chosen.isEmpty())
                             return;

                         const auto picked = chosen.getFirst();
                         // Only a folder exactly one level under root is accepted; anything else
                         // gets one of the notices below and leaves the field as it was.
                         const auto name = directChildName (root, picked);
                         if (name.isNotEmpty())
                         {
                             // The field is set silently and reported through userChanged, the
                             // same path a typed name takes.
                             safeThis->subFolderField.setText (name, juce::dontSendNotification);
                             safeThis->userChanged();
                             return;
                         }

                         // Inside, but deeper than one level: a sub-folder is a single name.
                         if (root.isDirectory() && paths::isInsideDirectory (root, picked) && picked != root)
                             dialogs::showNotice (juce::MessageBoxIconType::WarningIcon,
                                                  "That folder is not directly inside the export folder",
                                                  "A format's sub-folder is a single folder directly underneath the "
                                                  "export folder. Pick a folder one level inside it, or type a name.",
                                                  safeThis.getComponent());
                         else
                             dialogs::showNotice (juce::MessageBoxIconType::WarningIcon,
                                                  "That folder is not inside the export folder",
                                                  "A format's sub-folder has to sit underneath the export folder. "
                                                  "Pick a folder inside it, or type a relative name.",
                                                  safeThis.getComponent());
                     });
}

void FormatRow::resized()
{
    auto area = getLocalBounds();
    // The control line is at most 30 px high even in a taller row; the rest is for the note.
    const auto top = juce::jmin (area.getHeight(), rowHeight);
    auto line = area.removeFromTop (top);

    enableToggle.setBounds (sliceLeft (line, toggleWidth));
    sliceLeft (line, gap);
    codecBox.setBounds (sliceLeft (line, codecWidth));
    sliceLeft (line, gap);
    wordLengthBox.setBounds (sliceLeft (line, wordLengthWidth));
    sliceLeft (line, gap);
    rateBox.setBounds (sliceLeft (line, rateWidth));
    sliceLeft (line, gap);
    ditherBox.setBounds (sliceLeft (line, ditherWidth));
    sliceLeft (line, gap);
    chooseButton.setBounds (sliceRight (line, chooseWidth));
    sliceRight (line, gap);
    subFolderField.setBounds (line);

    const auto noteGap = juce::jmin (gap, area.getHeight());
    area.removeFromTop (noteGap);
    // The note starts under the codec box, at 26 + 5 = 31 px, and spans the rest of the width. In
    // a 52 px row it gets 52 - 30 - 5 = 17 px.
    const auto noteX = toggleWidth + gap;
    note.setBounds (noteX, top + noteGap, juce::jmax (0, getWidth() - noteX), juce::jmin (17, area.getHeight()));
}

// ---------------------------------------------------------------------------

FormatCaptions::FormatCaptions()
{
    // Captions take no clicks, so the strip never blocks the controls behind it.
    setInterceptsMouseClicks (false, false);
}

void FormatCaptions::paint (juce::Graphics& g)
{
    // Slices the same widths and gaps in the same order as FormatRow::resized, so each caption
    // sits over its control when both have the same width. The toggle and the choose button get no
    // caption.
    auto area = getLocalBounds();
    sliceLeft (area, toggleWidth);
    sliceLeft (area, gap);
    const auto codec = sliceLeft (area, codecWidth);
    sliceLeft (area, gap);
    const auto wordLength = sliceLeft (area, wordLengthWidth);
    sliceLeft (area, gap);
    const auto rate = sliceLeft (area, rateWidth);
    sliceLeft (area, gap);
    const auto dither = sliceLeft (area, ditherWidth);
    sliceLeft (area, gap);
    sliceRight (area, chooseWidth);
    sliceRight (area, gap);
    const auto subFolder = area;

    g.setFont (AppLookAndFeel::captionFont());
    g.setColour (detail::activePalette.textDisabled);
    g.drawText ("Format", codec, juce::Justification::centredLeft, false);
    g.drawText ("Word length", wordLength, juce::Justification::centredLeft, false);
    g.drawText ("Sample rate", rate, juce::Justification::centredLeft, false);
    g.drawText ("Dither", dither, juce::Justification::centredLeft, false);
    g.drawText ("Sub-folder", subFolder, juce::Justification::centredLeft, false);
}

} // namespace brenlow::ui
