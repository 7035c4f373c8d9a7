#pragma once
namespace efield {

// The settings dialog.

// Edit the settings with the mouse until OK; returns whether the background colour is
// another than at opening.
bool runSettingsDialog();

}  // namespace efield
