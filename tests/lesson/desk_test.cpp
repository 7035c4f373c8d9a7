// The student's desk: the help's task page shows the task of the lesson played.
#include <gtest/gtest.h>

#include <string>

#include "app/mainloop.h"
#include "lesson/desk.h"
#include "model/state.h"
#include "scenario.h"
#include "session/script.h"

namespace efield {

namespace {

// The task of the field lesson (examples/lessons/field.txt), in both languages.
const char* const fieldLesson =
    "task ru Напряжённость. Урок поставил заряд +10 в точке (160, 280). Поле двух\n"
    "task ru одноимённых зарядов обращается в нуль в одной точке между ними.\n"
    "task ru Поставьте заряд +40 так, чтобы эта точка оказалась в (260, 280):\n"
    "task ru там E = 0 (допуск 0,005). Затем нарисуйте силовые линии: они\n"
    "task ru расходятся в этой точке.\n"
    "task en The field strength. The lesson has placed +10 at (160, 280). The field\n"
    "task en of two like charges vanishes at one point between them. Place a charge\n"
    "task en of +40 so that this point comes to (260, 280): E = 0 there (within\n"
    "task en 0.005). Then draw the field lines: they part at that point.\n"
    "check charges 2\n"
    "key Space\n";

TEST(TaskDesk, HelpTaskPageShowsTheLessonsTask) {
  struct PageCase {
    Language language;
    const char* golden;
  };
  const PageCase cases[] = {{Language::russian, "lesson_task_page"}, {Language::english, "en/lesson_task_page"}};
  static Script lesson;  // the desk keeps it in use
  std::string error;
  ASSERT_TRUE(parseScript(fieldLesson, lesson, error)) << error;
  for (const PageCase& c : cases) {
    program.language = c.language;
    openTaskDesk(lesson);
    const ScenarioResult result = runScenario("key Space\nclick 60 30\nclick 260 265\n", c.language);
    EXPECT_EQ(result.status, 3) << c.golden << ": " << result.message;
    EXPECT_TRUE(matchesGolden(c.golden));
  }
  // A program without a lesson shows its own assignment again.
  showTaskInHelp({});
  ASSERT_EQ(runScenario("key Space\nclick 60 30\nclick 260 265\n", Language::russian).status, 3);
  EXPECT_TRUE(matchesGolden("help_task_page"));
}

}  // namespace

}  // namespace efield
