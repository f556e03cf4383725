/*
 * Finds the renderer for a draw command in two steps: the shared registry maps the command's class
 * to a renderer class, and the manager then returns its cached instance of that class.
 * Registration changes only the registry, so renderers already cached stay alive until their
 * manager is destroyed.
 */
#include "pdf/core/TPDFRendererManager.h"

#include <mutex>
#include <shared_mutex>

#include "pdf/core/TDrawCommand.h"
#include "pdf/core/TPDFRenderer.h"
#include "pdf/core/TPDFRendererClass.h"

namespace pdf {

namespace {

// Lookups share the lock, changes take it alone: tests change the registry
// while another thread prints.
struct TRegistry {
    std::shared_mutex Lock;
    std::vector<const TPDFRendererClass*> Classes;
};

// Built on first use, so units may register from their static initialisers.
TRegistry& Registry() {
    // The first registration builds this inside the registering object's constructor, so it is
    // destroyed after that object, whose destructor can still unregister.
    static TRegistry registry;
    return registry;
}

}  // namespace

TPDFRendererManager::TPDFRendererManager() = default;

TPDFRendererManager::~TPDFRendererManager() {
    while (!FRenderers.empty()) FRenderers.pop_back();
}

void TPDFRendererManager::RegisterRenderer(const TPDFRendererClass* rendererClass) {
    auto& registry = Registry();
    std::unique_lock lock(registry.Lock);
    auto& classes = registry.Classes;
    const TDrawCommandClass* served = rendererClass->DrawCommandClass();
    // Runs backwards because an erase shifts only entries already checked. With A, B and C
    // registered, a new class serving B's command leaves A, C and the new one.
    for (auto i = classes.size(); i-- > 0;)
        if (classes[i]->DrawCommandClass() == served) classes.erase(classes.begin() + static_cast<std::ptrdiff_t>(i));
    classes.push_back(rendererClass);
}

void TPDFRendererManager::UnregisterRenderer(const TPDFRendererClass* rendererClass) {
    auto& registry = Registry();
    std::unique_lock lock(registry.Lock);
    auto& classes = registry.Classes;
    // Matches the renderer class itself, not the command it serves, so a class that was replaced
    // earlier can unregister without removing its replacement.
    for (auto it = classes.begin(); it != classes.end(); ++it)
        if (*it == rendererClass) {
            classes.erase(it);
            return;
        }
}

const TPDFRendererClass* TPDFRendererManager::GetRendererClass(const TDrawCommandClass* drawCommandClass) {
    auto& registry = Registry();
    std::shared_lock lock(registry.Lock);
    const auto& classes = registry.Classes;
    // The outer loop walks up the command's ancestry, so a renderer for a nearer ancestor wins
    // whatever the registration order.
    for (const TDrawCommandClass* c = drawCommandClass; c; c = c->ClassParent()) {
        for (const TPDFRendererClass* r : classes)
            if (r->DrawCommandClass() == c) return r;
        if (c == TDrawCommand::StaticClass()) break;
    }
    return nullptr;
}

std::vector<const TPDFRendererClass*> TPDFRendererManager::RegisteredClasses() {
    auto& registry = Registry();
    std::shared_lock lock(registry.Lock);
    return registry.Classes;
}

TPDFRenderer* TPDFRendererManager::GetRendererInstance(const TPDFRendererClass* rendererClass) {
    // The registry lock does not cover this cache. Returned pointers survive later growth, as the
    // vector moves only the owning pointers.
    for (const auto& renderer : FRenderers)
        if (renderer->ClassType() == rendererClass) return renderer.get();
    FRenderers.push_back(rendererClass->Create());
    return FRenderers.back().get();
}

TPDFRenderer* TPDFRendererManager::GetRendererForDrawCommand(const TDrawCommand& command) {
    const TPDFRendererClass* rendererClass = GetRendererClass(command.ClassType());
    return rendererClass ? GetRendererInstance(rendererClass) : nullptr;
}

}  // namespace pdf
