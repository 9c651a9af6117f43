/*
 * Turns one written walkthrough step into a WalkthroughStep. parseStep splits the text, picks a
 * row of kForms by the first word, checks the word count against that row, and only then reads the
 * arguments into the fields that kind uses. The same table supplies the usage text in error
 * messages, so a form and its help stay together. The registered component holds its steps as
 * plain strings; turning them into steps is a separate call to parseStep.
 */
#include "app/story_verify_walkthrough.h"

#include "app/script/script_words.h"
#include "engine/input/key_names.h"
#include "engine/registry/type_builder.h"

namespace app {

namespace {

struct Form {
  const char* name;
  WalkthroughStep::Kind kind;
  const char* usage;
  size_t minimum, maximum;  // words after the name
};

// The minimum also guards parseStep's indexing: look needs 3 words after its name, so words[3]
// exists when its case reads it. Lowering a minimum means checking the matching case.
constexpr Form kForms[] = {
    {"move-to", WalkthroughStep::Kind::MoveTo, "move-to NAME [SECONDS]", 1, 2},
    {"jump-to", WalkthroughStep::Kind::JumpTo, "jump-to NAME [SECONDS]", 1, 2},
    {"look", WalkthroughStep::Kind::Look, "look X Y SECONDS", 3, 3},
    {"jump", WalkthroughStep::Kind::Jump, "jump", 0, 0},
    {"act", WalkthroughStep::Kind::Act, "act", 0, 0},
    {"continue", WalkthroughStep::Kind::Continue, "continue", 0, 0},
    {"skip", WalkthroughStep::Kind::Skip, "skip", 0, 0},
    {"drag", WalkthroughStep::Kind::Drag, "drag OBJECT POINT", 2, 2},
    {"tap", WalkthroughStep::Kind::Tap, "tap UI_PATH", 1, 1},
    {"key", WalkthroughStep::Kind::Key, "key NAME", 1, 1},
    {"wait", WalkthroughStep::Kind::Wait, "wait SECONDS", 1, 1},
};

// The error messages in parseStep spell out 600 as text, so change them along with this value.
constexpr double kLongestStep = 600;  // seconds

// Both limits are inclusive. The number is parsed straight into value before the range test, so a
// caller must not use value after a false result.
bool seconds(const std::string& text, double minimum, double& value) {
  return script::parseNumber(text, value) && value >= minimum && value <= kLongestStep;
}

}  // namespace

bool isKnownDevice(const std::string& name) {
  return name == "cutscene" || name == "dialogue" || name == "focus";
}

bool parseStep(const std::string& text, WalkthroughStep& step, std::string& error) {
  std::vector<std::string> words;
  // The error text here comes from splitWords itself.
  if (!script::splitWords(text, words, error)) return false;
  if (words.empty()) {
    error = "an empty step";
    return false;
  }
  const Form* form = nullptr;
  for (const Form& candidate : kForms)
    if (words[0] == candidate.name) form = &candidate;
  if (!form) {
    error = "unknown step \"" + words[0] + "\"; steps:";
    for (const Form& candidate : kForms) error += std::string("\n    ") + candidate.usage;
    return false;
  }
  const size_t given = words.size() - 1;
  const std::string usage = std::string("usage: ") + form->usage;
  if (given < form->minimum || given > form->maximum) {
    error = usage;
    return false;
  }
  // Clears whatever a reused step held before. Failures above leave the caller's step untouched,
  // while failures below can leave it partly filled.
  step = WalkthroughStep{};
  step.kind = form->kind;
  step.text = text;
  switch (step.kind) {
    case WalkthroughStep::Kind::MoveTo:
    case WalkthroughStep::Kind::JumpTo:
      step.target = words[1];
      // The time used when SECONDS is left out: "move-to Door" gets 20, "move-to Door 5" gets 5.
      step.seconds = 20;
      if (given == 2 && !seconds(words[2], 0.1, step.seconds)) {
        error = usage + " (SECONDS is a number from 0.1 to 600, got \"" + words[2] + "\")";
        return false;
      }
      return true;
    case WalkthroughStep::Kind::Look:
      if (!script::parseNumber(words[1], step.x) || !script::parseNumber(words[2], step.y) ||
          step.x < -1 || step.x > 1 || step.y < -1 || step.y > 1) {
        error = usage + " (X and Y are numbers from -1 to 1)";
        return false;
      }
      if (!seconds(words[3], 0.02, step.seconds)) {
        error = usage + " (SECONDS is a number from 0.02 to 600, got \"" + words[3] + "\")";
        return false;
      }
      return true;
    case WalkthroughStep::Kind::Drag:
      step.target = words[1];
      step.point = words[2];
      return true;
    case WalkthroughStep::Kind::Tap:
      step.target = words[1];
      return true;
    case WalkthroughStep::Kind::Key:
      step.target = words[1];
      // A key counts as known when it maps to an action; an empty action name rejects the step
      // while parsing rather than during play.
      if (engine::actionForKey(step.target).empty()) {
        error = usage + " (the game uses no key \"" + step.target + "\")";
        return false;
      }
      return true;
    case WalkthroughStep::Kind::Wait:
      // Zero is accepted here, unlike the timed moves and looks, which need a positive time.
      if (!seconds(words[1], 0, step.seconds)) {
        error = usage + " (SECONDS is a number from 0 to 600, got \"" + words[1] + "\")";
        return false;
      }
      return true;
    // Jump, act, continue and skip carry no arguments, so kind and text are enough. A new kind
    // with arguments needs its own case, or it would be accepted here with its fields unset.
    default:
      return true;
  }
}

void registerWalkthroughType(engine::Registry& registry) {
  registry.component<Walkthrough>("Walkthrough")
      .field("steps", &Walkthrough::steps)
      .field("devices", &Walkthrough::devices)
      .field("failSteps", &Walkthrough::failSteps);
}

}  // namespace app
