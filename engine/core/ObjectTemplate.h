#pragma once
// A stored object tree that can be spawned any number of times.
#include <functional>
#include <memory>
#include <string>

namespace engine {

class World;
class Object;

class ObjectTemplate {
public:
    virtual ~ObjectTemplate() = default;
    // Builds the tree with World::createObjectForBuilding; World::spawn places it
    // and runs its creation hooks.
    virtual Object* build(World& world, Object* parent) const = 0;
    virtual const std::string& name() const = 0;
};

// A template whose tree is made by code (tests, tools).
class CodeTemplate : public ObjectTemplate {
public:
    using Builder = std::function<Object*(World&, Object* parent)>;
    CodeTemplate(std::string name, Builder b) : name_(std::move(name)), build_(std::move(b)) {}
    Object* build(World& world, Object* parent) const override { return build_(world, parent); }
    const std::string& name() const override { return name_; }

private:
    std::string name_;
    Builder build_;
};

using TemplateRef = std::shared_ptr<const ObjectTemplate>;

}  // namespace engine
