#pragma once

namespace brenlow::ui
{

// The five steps of the wizard, 0 to 4, named after their titles.
enum class Page : int { importFiles = 0, presetAndStems = 1, review = 2, levelsAndExport = 3, report = 4 };

constexpr int pageCount = 5;

} // namespace brenlow::ui
