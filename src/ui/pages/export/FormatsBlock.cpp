// The "Formats" settings block: the two output format rows and their
// captions.
#include "ui/pages/export/SettingsBlocks.h"

namespace brenlow::ui
{
namespace
{
// What a row shows when the preset has no format for it.
OutputFormat switchedOffFormat()
{
    // A switched-off 24-bit wav at the project rate with shaped dither, so a row without a preset
    // format shows usable settings once it is turned on.
    OutputFormat format;
    format.enabled = false;
    format.codec = Codec::wav;
    format.sampleFormat = SampleFormat::pcm24;
    format.sampleRate = 0.0;
    format.mp3Bitrate = 320;
    format.dither = DitherMode::tpdfShaped;
    return format;
}
} // namespace

// The rows ask the block for the export folder on each use, so an exportFolder set after
// construction is still seen. Any row edit sets rowChanged.
FormatsBlock::FormatsBlock()
    : SettingsBlock ("Output formats", {}),
      firstRow (0, [this] { rowChanged = true; userChanged (firstRow); }, [this] { return exportFolder ? exportFolder() : juce::File(); }),
      secondRow (1, [this] { rowChanged = true; userChanged (secondRow); }, [this] { return exportFolder ? exportFolder() : juce::File(); })
{
    addRow ({ nullptr, &captions, [] (int) { return 18; }, 0, false });
    addRow ({ nullptr, &firstRow, [this] (int) { return firstRow.getPreferredHeight(); }, 0, false });
    addRow ({ nullptr, &secondRow, [this] (int) { return secondRow.getPreferredHeight(); }, 0, false });
}

void FormatsBlock::pullFrom (const ExportSettings& settings)
{
    // rowChanged is cleared so pushTo does not write a freshly pulled preset back until a row is
    // edited. Layout runs again because row heights follow their notes.
    forgetChanges();
    rowChanged = false;
    FormatRow* rows[] = { &firstRow, &secondRow };
    for (size_t i = 0; i < std::size (rows); ++i)
        rows[i]->setFormat (i < settings.formats.size() ? settings.formats[i] : switchedOffFormat(),
                            settings.masterSampleRate);
    resized();
}

void FormatsBlock::pushTo (ExportSettings& settings) const
{
    if (! rowChanged)
        return;
    // Once a row has changed, formats becomes exactly the two rows' formats; until then the
    // preset's list stays untouched.
    settings.formats = { firstRow.getFormat(), secondRow.getFormat() };
}

} // namespace brenlow::ui
