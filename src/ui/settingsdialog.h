#pragma once
// The settings dialog.

// Edit the settings with the mouse until OK; sets savedBackgroundColor at opening.
void runSettingsDialog();
