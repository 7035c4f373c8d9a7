#pragma once
// Every text the program shows, one table per language. Each text is looked up by what it
// is for and carries the point where it is drawn, so a language whose words are longer or
// shorter places them where they look right without moving anything else: the buttons,
// boxes and hit areas are the same in every language.
#include <string_view>

#include "model/languages.h"

namespace efield {

// A text and where it is drawn: on the graphics screen its top-left pixel (x, y), on the
// text screen its column x and row y, counted from 1. UTF-8; an empty text draws nothing.
struct PlacedText {
  int x, y;
  const char* text;
};

// The title box on the text screen and the line under it.
struct TitleTexts {
  PlacedText institution;
  PlacedText upperRule;
  PlacedText madeBy;
  PlacedText author;
  PlacedText lowerRule;
  PlacedText fieldLines;      // the subject, in three lines: field lines,
  PlacedText conjunction;     // "and",
  PlacedText equipotentials;  // equipotential surfaces
  PlacedText version;
  PlacedText pressKey;        // row 24, under the box: the request for a key
};

// The labels of the six menu buttons, in colour 10 inside their frames.
struct MenuTexts {
  PlacedText help[3];           // Help and task text, up to three lines
  PlacedText fieldLines[2];     // Field lines, two lines
  PlacedText equipotential[2];  // Equipotential lines, two lines
  PlacedText clear;
  PlacedText settings;
  PlacedText exit;
  PlacedText stop;  // the Exit button while a tracer runs
};

// The numeric prompts on the prompt line (y = 65). Each ends in two blanks: the minus sign
// goes on the last one, the digits follow it.
struct PromptTexts {
  PlacedText charge;     // the value of a new charge
  PlacedText potential;  // the potential of an equipotential line
};

// The two message boxes and the clear dialog.
struct MessageTexts {
  PlacedText accuracyError[2];  // a line could not be traced accurately (or the potential was 0)
  PlacedText noCharges;         // a tracer was asked for with no charge placed
  PlacedText clearQuestion[2];  // clear the whole screen or only what the tracers drew?
  PlacedText clearWholeScreen;  // label of the first clear button
  PlacedText clearLinesOnly;    // label of the second clear button
  PlacedText ok;                // label of the OK button of both message boxes
};

// The help dialog: the choice of a page, and the two pages of 14 lines each.
struct HelpTexts {
  PlacedText choiceQuestion[2];  // task text or instructions?
  PlacedText taskButton[2];      // label of the task-page button, up to two lines
  PlacedText helpButton;         // label of the instructions button
  PlacedText taskPage[14];       // the assignment the program carries out
  PlacedText helpPage[14];       // how to enter charges and potentials
  PlacedText ok;                 // label of the pages' OK button
};

// The labels of the settings dialog, drawn in colour 0 beside (and around) their controls.
struct SettingsTexts {
  PlacedText hideChargeValue;     // beside the check box
  PlacedText chargeRadius;        // its blanks fall on the spinner, "px" after it
  PlacedText gridColor;
  PlacedText gridColumns;
  PlacedText fieldLineColor;
  PlacedText equipotentialColor;
  PlacedText backgroundColor;
  PlacedText fieldLineLimit[2];   // two lines; the second one's blanks fall on the spinner
  PlacedText limitExponent;       // the "3" of ×10³, raised after the second line's "*10"
  PlacedText ok;                  // label of the OK button
};

// The probe's line for the pixel under the pointer, in the window's title and under the
// page's canvas: the words between the field's strength and its direction, and what it
// says on a charge's marker.
struct ProbeTexts {
  const char* fieldTowards;
  const char* onCharge;
  const char* fieldZero;  // before the position of a zero point of the field
};

// A lesson's task beside the screen: what a Check says, each a format for snprintf with
// the values in the order named. Shown by the backends, never on the screen.
struct TaskTexts {
  const char* summary;            // passed, all
  const char* chargesExactly;     // placed, wanted
  const char* chargesBetween;     // placed, least, most
  const char* total;              // total, wanted, tolerance
  const char* potential;          // x, y, φ, wanted, tolerance
  const char* fieldZero;          // x, y, E, tolerance
  const char* fieldStrength;      // x, y, E, wanted, tolerance
  const char* fieldDirection;     // x, y, degrees, wanted, tolerance
  const char* noDirection;        // x, y, wanted, tolerance
  const char* samePotential;      // points, lowest φ, highest φ, tolerance
  const char* givenPotential;     // points, lowest φ, highest φ, wanted, tolerance
  const char* fieldLinesDrawn;
  const char* fieldLinesMissing;
  const char* fieldLinesStopped;     // the run was ended before its lines were finished
  const char* equipotentialDrawn;    // U
  const char* equipotentialMissing;  // U
  const char* equipotentialStopped;  // U
  const char* kept;               // charges
  const char* keptMissing;        // x, y, typed value
  const char* onCharge;           // x, y: a point of a check lies on a charge's marker
  const char* windowKeys;         // the window's keys of Check and Hand in
  const char* askName;            // the window asks the student's name for a hand-in
  const char* handedIn;           // the path of the session handed in
};

// All texts of one language.
struct TextTable {
  TitleTexts title;
  MenuTexts menu;
  PromptTexts prompts;
  MessageTexts messages;
  HelpTexts help;
  SettingsTexts settings;
  ProbeTexts probe;
  TaskTexts task;
};

// The table of language.
const TextTable& textsOf(Language language);
// The language called name on the command line and in the page (a name of `languages`);
// false for any other name, leaving language as it was.
bool parseLanguage(std::string_view name, Language& language);

}  // namespace efield
