#pragma once

#include <memory>
#include <vector>

namespace pdf {

class TDrawCommand;
class TDrawCommandClass;
class TPDFRenderer;
class TPDFRendererClass;

// Renderer lookup. Class-level operations work on the process-wide registry
// of renderer classes (at most one per draw-command class, guarded by one
// lock); an instance caches one renderer per renderer class for its device.
class TPDFRendererManager {
public:
    TPDFRendererManager();
    // Frees the cached renderers from the last to the first.
    ~TPDFRendererManager();
    TPDFRendererManager(const TPDFRendererManager&) = delete;
    TPDFRendererManager& operator=(const TPDFRendererManager&) = delete;

    // Replaces any class registered for the same draw-command class.
    static void RegisterRenderer(const TPDFRendererClass* rendererClass);
    // Nothing happens when the class is not registered.
    static void UnregisterRenderer(const TPDFRendererClass* rendererClass);
    // The renderer class for the draw-command class: an exact match first,
    // then the parent's, up to TDrawCommand; nullptr when none.
    static const TPDFRendererClass* GetRendererClass(const TDrawCommandClass* drawCommandClass);
    // A snapshot of the registry, in registration order.
    static std::vector<const TPDFRendererClass*> RegisteredClasses();

    // The cached instance of exactly that class, created on first use.
    TPDFRenderer* GetRendererInstance(const TPDFRendererClass* rendererClass);
    // nullptr when no renderer serves the command.
    TPDFRenderer* GetRendererForDrawCommand(const TDrawCommand& command);
    int RendererCount() const { return static_cast<int>(FRenderers.size()); }

private:
    std::vector<std::unique_ptr<TPDFRenderer>> FRenderers;
};

}  // namespace pdf
