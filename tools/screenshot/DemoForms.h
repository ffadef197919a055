// A form with one of every control the toolkit has, realised by whichever
// backend the application runs on: for looking at the controls (screenshots)
// and for tests that must meet every kind of window.
#pragma once

namespace r10::ui {
class Application;
class Form;
}  // namespace r10::ui

namespace r10::tool {

// Creates (does not show) the form; the application owns it. Its data live
// as long as the form.
ui::Form& MakeEveryControlForm(ui::Application& app);

}  // namespace r10::tool
