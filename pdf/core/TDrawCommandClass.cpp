/*
 * Answers which kind of command a class is and finds classes by name. Each class record is a
 * static inside its StaticClass function, so a class has one address and comparing pointers is
 * enough. A new command class must be added by hand to the list in AllClasses, or FindClass will
 * not find it.
 */
#include "pdf/core/TDrawCommandClass.h"

#include "pdf/core/TDraw2DBarCode.h"
#include "pdf/core/TDrawBarCode.h"
#include "pdf/core/TDrawBorder.h"
#include "pdf/core/TDrawCalc.h"
#include "pdf/core/TDrawCheckBox.h"
#include "pdf/core/TDrawCommand.h"
#include "pdf/core/TDrawImage.h"
#include "pdf/core/TDrawLine.h"
#include "pdf/core/TDrawRichText.h"
#include "pdf/core/TDrawRichTextLine.h"
#include "pdf/core/TDrawShape.h"
#include "pdf/core/TDrawTableGridCell.h"
#include "pdf/core/TDrawText.h"
#include "pdf/core/TDrawVar.h"
#include "pdf/core/TDrawVariable.h"
#include "pdf/core/TOutlineDrawCommand.h"

namespace pdf {

TDrawCommandClass::TDrawCommandClass(const char* name, const TDrawCommandClass* parent, TFactory factory)
    : FName(name), FParent(parent), FFactory(factory) {}

std::unique_ptr<TDrawCommand> TDrawCommandClass::Create() const { return FFactory(); }

bool TDrawCommandClass::InheritsFrom(const TDrawCommandClass* ancestor) const {
    // The walk starts at the class itself, so a class inherits from itself. TDrawTableGridCell
    // goes on to TDrawShape and then TDrawCommand; a null ancestor gives false.
    for (auto* c = this; c; c = c->FParent)
        if (c == ancestor) return true;
    return false;
}

const std::vector<const TDrawCommandClass*>& TDrawCommandClass::AllClasses() {
    // Filled on the first call, when each StaticClass builds its record, parents included, if it
    // does not exist yet.
    static const std::vector<const TDrawCommandClass*> classes{
        TDrawCommand::StaticClass(),       TDrawText::StaticClass(),         TDrawCalc::StaticClass(),
        TDrawVar::StaticClass(),           TDrawVariable::StaticClass(),     TDrawCheckBox::StaticClass(),
        TDrawLine::StaticClass(),          TDrawShape::StaticClass(),        TDrawTableGridCell::StaticClass(),
        TDrawImage::StaticClass(),         TDrawRichText::StaticClass(),     TDrawRichTextLine::StaticClass(),
        TDrawBarCode::StaticClass(),       TDraw2DBarCode::StaticClass(),    TDrawBorder::StaticClass(),
        TOutlineDrawCommand::StaticClass(),
    };
    return classes;
}

const TDrawCommandClass* TDrawCommandClass::FindClass(std::string_view name) {
    for (auto* c : AllClasses())
        if (c->ClassName() == name) return c;
    return nullptr;
}

}  // namespace pdf
