#pragma once

#include "core/model/Session.h"
#include "ui/pages/export/SettingsBlocks.h"

namespace brenlow::ui::test
{

// The export settings blocks bound to a session as the export step binds
// them: every user change copies the session preset, lets the blocks write
// into it and hands it back; a preset change from elsewhere is pulled in.
class BoundExportControls : private Session::Listener
{
public:
    explicit BoundExportControls (Session& session);
    ~BoundExportControls() override;

    const ExportSettings& stored() const { return session.getPreset().exportSettings; }

    Session& session;
    ExportSettingsControls controls;
    int pushes = 0;

private:
    void push();
    void sessionPresetChanged() override;

    bool pushing = false;
};

} // namespace brenlow::ui::test
