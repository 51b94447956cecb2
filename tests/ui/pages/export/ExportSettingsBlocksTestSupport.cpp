/*
 * Binds the export settings controls to a session: each edit writes into a copied preset and hands
 * it back, and outside preset changes are pulled into the controls.
 */
#include "ExportSettingsBlocksTestSupport.h"

namespace brenlow::ui::test
{

BoundExportControls::BoundExportControls (Session& s) : session (s)
{
    session.addListener (this);
    controls.onEdited = [this] { push(); };
    controls.pullFrom (session.getPreset());
}

BoundExportControls::~BoundExportControls()
{
    session.removeListener (this);
}

void BoundExportControls::push()
{
    ++pushes;
    auto preset = session.getPreset();
    controls.pushTo (preset.exportSettings);
    // The flag is held only during the update, so sessionPresetChanged does not pull the preset
    // this push just wrote.
    pushing = true;
    session.updatePresetInPlace (preset);
    pushing = false;
    controls.refreshDependents (session.getPreset().exportSettings);
}

void BoundExportControls::sessionPresetChanged()
{
    if (! pushing)
        controls.pullFrom (session.getPreset());
}

} // namespace brenlow::ui::test
