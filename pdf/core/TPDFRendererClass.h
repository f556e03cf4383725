#pragma once

#include <memory>
#include <string>

namespace pdf {

class TDrawCommandClass;
class TPDFRenderer;

// The class of a renderer: its name, the draw-command class it serves and a
// virtual constructor. The registry holds these.
class TPDFRendererClass {
public:
    using TDrawCommandClassFn = const TDrawCommandClass* (*)();
    using TFactory = std::unique_ptr<TPDFRenderer> (*)();

    TPDFRendererClass(const char* name, TDrawCommandClassFn drawCommandClass, TFactory factory)
        : FName(name), FDrawCommandClass(drawCommandClass), FFactory(factory) {}
    TPDFRendererClass(const TPDFRendererClass&) = delete;
    TPDFRendererClass& operator=(const TPDFRendererClass&) = delete;

    const std::string& ClassName() const { return FName; }
    const TDrawCommandClass* DrawCommandClass() const { return FDrawCommandClass(); }
    std::unique_ptr<TPDFRenderer> Create() const;

private:
    std::string FName;
    TDrawCommandClassFn FDrawCommandClass;
    TFactory FFactory;
};

}  // namespace pdf

// Declares the class-level identity of a renderer class.
#define PDF_RENDERER_CLASS()                                  \
public:                                                       \
    static const ::pdf::TPDFRendererClass* StaticClass();     \
    const ::pdf::TPDFRendererClass* ClassType() const override { return StaticClass(); }

// Defines it in the renderer's source file: the renderer serves DrawCommand.
#define PDF_DEFINE_RENDERER_CLASS(Class, DrawCommand)                                             \
    const ::pdf::TPDFRendererClass* Class::StaticClass() {                                        \
        static const ::pdf::TPDFRendererClass info(#Class, &DrawCommand::StaticClass,             \
                                                   [] { return std::unique_ptr<::pdf::TPDFRenderer>(new Class); }); \
        return &info;                                                                             \
    }

// Registers the renderer class while the program starts and unregisters it
// when it ends (one per renderer unit, at namespace scope in its .cpp).
#define PDF_REGISTER_RENDERER(Class)                                                          \
    namespace {                                                                               \
    const struct Class##Registration {                                                        \
        Class##Registration() { ::pdf::TPDFRendererManager::RegisterRenderer(Class::StaticClass()); }   \
        ~Class##Registration() { ::pdf::TPDFRendererManager::UnregisterRenderer(Class::StaticClass()); } \
    } k##Class##Registration;                                                                 \
    }
