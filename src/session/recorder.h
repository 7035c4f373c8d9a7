#pragma once
// The recorder: writes the input of a session to a file as a script, so that playing the
// file back reproduces the session. An event is written when it reaches the program, after
// a `wait N` line when the program has not waited for input since the event before it
// (N: its input polls since then), both in one write as they happen. The recording stops
// at the most events a script holds, so that it always plays back.
#include <string>

#include "session/input.h"

namespace efield {

// Open path for a recording (through a symbolic link to where it points), leaving what it
// holds until the recording starts; an existing file only with overwrite, never anything
// but a regular file, nor a file another program records to (the recording locks it).
// False with a one-line error.
bool openRecording(const std::string& path, bool overwrite, std::string& error);
// Start the recording: the file is emptied, the header written, and polls are counted from
// now. Every line is appended; a file that another program cuts short or writes to
// meanwhile stops the recording with one line on stderr. With keepText the recording is
// kept in memory as well (recordedText), with or without a file, so that a session can be
// handed in.
void startRecording(bool keepText = false);
// Write whole script lines that are not input now, between two events: the task of the
// lesson played, a marker of a Check.
void recordLines(const std::string& lines);
// The recording so far, as kept in memory; "" unless started with keepText.
const std::string& recordedText();
// End the recording; a file that openRecording created is removed again if the recording never started.
void closeRecording();
// Count polls input polls of the program (mouse queries or key tests).
void countRecordedPoll(long polls);
// Note that the program waits for input.
void countRecordedWait();
// Write an event that has just been handed to the program.
void recordEvent(const InputEvent& event);

}  // namespace efield
