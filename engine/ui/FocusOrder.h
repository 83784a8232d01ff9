#pragma once

namespace engine {

class Engine;
class InputField;

// The order Tab moves the focus in: the input fields that can take it now (active, enabled and
// interactable), depth-first through the scene's roots and then the persistent ones. Gives the
// field after `from` (before it when `backwards`), wrapping round; the first (last) one when
// `from` is null or not among them; null when there is none.
InputField* NextInputField(const Engine& engine, const InputField* from, bool backwards);

}  // namespace engine
