#pragma once

#include <vector>

#include "pdf/core/TPDFRendererClass.h"
#include "pdf/core/TPDFRendererManager.h"

// Empties the process-wide renderer registry for one test and puts back what
// was registered before, whatever the test did.
class TRendererRegistryGuard {
public:
    TRendererRegistryGuard() : FSaved(pdf::TPDFRendererManager::RegisteredClasses()) {
        for (auto* c : FSaved) pdf::TPDFRendererManager::UnregisterRenderer(c);
    }
    ~TRendererRegistryGuard() {
        for (auto* c : pdf::TPDFRendererManager::RegisteredClasses()) pdf::TPDFRendererManager::UnregisterRenderer(c);
        for (auto* c : FSaved) pdf::TPDFRendererManager::RegisterRenderer(c);
    }
    TRendererRegistryGuard(const TRendererRegistryGuard&) = delete;
    TRendererRegistryGuard& operator=(const TRendererRegistryGuard&) = delete;

private:
    std::vector<const pdf::TPDFRendererClass*> FSaved;
};
