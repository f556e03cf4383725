#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pdf {

class TDrawCommand;

// The class of a draw command: its name, its parent class and a virtual
// constructor. The renderer lookup walks the parent chain up to TDrawCommand.
class TDrawCommandClass {
public:
    using TFactory = std::unique_ptr<TDrawCommand> (*)();

    TDrawCommandClass(const char* name, const TDrawCommandClass* parent, TFactory factory);
    TDrawCommandClass(const TDrawCommandClass&) = delete;
    TDrawCommandClass& operator=(const TDrawCommandClass&) = delete;

    const std::string& ClassName() const { return FName; }
    // nullptr for TDrawCommand itself.
    const TDrawCommandClass* ClassParent() const { return FParent; }
    bool InheritsFrom(const TDrawCommandClass* ancestor) const;
    std::unique_ptr<TDrawCommand> Create() const;

    // Every draw-command class of the engine, found by its exact name; nullptr when unknown.
    static const TDrawCommandClass* FindClass(std::string_view name);
    static const std::vector<const TDrawCommandClass*>& AllClasses();

private:
    std::string FName;
    const TDrawCommandClass* FParent;
    TFactory FFactory;
};

}  // namespace pdf

// Declares the class-level identity of a draw-command class.
#define PDF_DRAW_COMMAND_CLASS()                      \
public:                                               \
    static const ::pdf::TDrawCommandClass* StaticClass(); \
    const ::pdf::TDrawCommandClass* ClassType() const override { return StaticClass(); }

// Defines it in the class's source file.
#define PDF_DEFINE_DRAW_COMMAND_CLASS(Class, Parent)                                        \
    const ::pdf::TDrawCommandClass* Class::StaticClass() {                                  \
        static const ::pdf::TDrawCommandClass info(#Class, Parent::StaticClass(),            \
                                                   [] { return std::unique_ptr<::pdf::TDrawCommand>(new Class); }); \
        return &info;                                                                       \
    }
