// How the rest of the program opens the audio and video settings.
#pragma once

class QWidget;
class TMediaHub;

// "高级设置" of a room window: one per room window, shown again if already open.
void OpenExpertSettings(TMediaHub& hub, QWidget* roomWindow);
// "音频和视频调节向导", modal; true when the member finished it.
bool RunAVWizard(TMediaHub& hub, QWidget* parent);
