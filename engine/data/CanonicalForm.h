#pragma once
// The one layout every scene and template file is kept in, so that files say
// each thing once and diffs show only what changed:
//
//   - the leading "//" comment lines stay as they are; comments elsewhere are refused;
//   - "version" first, at the current data version (older files are upgraded);
//   - keys in a fixed order: template, name, tag, layer, active, position,
//     rotation, scale, components, overrides, children; a component's type,
//     enabled, fields; fields in the order their component type registers them;
//   - what equals the default is left out: a component field equal to the
//     registered default, "enabled": true, "active": true, "tag": "Untagged",
//     layer 0, position [0, 0], rotation 0, scale [1, 1], empty lists; the z of
//     a position or scale when it is its default. Instances keep every value
//     they give, since those replace the template's;
//   - two spaces a level; a list or object goes on one line when it nests at
//     most two levels (vectors and colours do not count) and the line stays
//     within 100 columns.
//
// The check builds the file as written and as laid out and refuses a layout
// whose world differs, so the formatter never changes what a file makes.
#include <string>
#include <vector>

#include "engine/data/Blueprint.h"

namespace engine {

struct CanonicalResult {
    std::string text;                 // the whole file in canonical form; empty when there are errors
    std::vector<std::string> errors;  // the file's own data errors, or why it cannot be laid out
    bool ok() const { return errors.empty(); }
};

// Needs every component type the file uses registered, and the assets it names.
CanonicalResult canonicalForm(const std::string& file, const std::string& text, DocumentKind kind);

// A line per object and component of what a checked file builds, every authored
// value described: equal for two files exactly when they make the same world.
std::string describeBuiltWorld(const Blueprint& blueprint);

}  // namespace engine
