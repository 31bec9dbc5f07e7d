// Builds a form's components from its form description.
#pragma once

#include <string>
#include <string_view>

namespace forms {

class TForm;

// Reads the description into the form: the form's own properties, then every component in the
// order written (depth first), each owned by the form, parented to the enclosing control, bound
// to the form's published field of its name; event properties bound to the form's published
// handlers; component references resolved once everything is read; then Loaded for every
// component, the form first, in creation order. Raises EReadError naming the description and
// line for anything it cannot apply.
void ReadForm(TForm& form, std::string_view text, const std::string& descriptionName);
// The same, with the description from the program's resources.
void ReadFormResource(TForm& form, const std::string& resourceName);

}  // namespace forms
