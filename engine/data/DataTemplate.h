#pragma once
// Templates from data: assets/templates/NAME.json, the asset kind "template".
//
//   TemplateRef t = Assets::get<const ObjectTemplate>("template", "Bullet");
//   world.spawn(*t, position, rotation);
//
// A template is read and checked once, on first request; every spawn then makes
// its objects from the ready description. Spawned objects get the authored
// values of the file; every other member keeps its declared default.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ObjectTemplate.h"
#include "engine/data/Blueprint.h"

namespace engine {

class DataTemplate final : public ObjectTemplate {
public:
    DataTemplate(std::string name, std::shared_ptr<const Blueprint> blueprint)
        : name_(std::move(name)), blueprint_(std::move(blueprint)) {}
    Object* build(World& world, Object* parent) const override;
    const std::string& name() const override { return name_; }
    const Blueprint& blueprint() const { return *blueprint_; }

private:
    std::string name_;
    std::shared_ptr<const Blueprint> blueprint_;
    mutable bool warned_ = false;  // about scene links left empty, once
};

// Reads templates/NAME.json; errors (this file's) are logged and returned.
std::shared_ptr<const DataTemplate> loadTemplateFile(const std::string& name, std::vector<std::string>* errors = nullptr);

namespace detail {
// Names of the templates being read right now, outermost first (finds cycles).
std::vector<std::string>& templatesBeingRead();
}

}  // namespace engine
