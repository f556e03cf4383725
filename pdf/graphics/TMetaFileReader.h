#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/graphics/MetaTypes.h"
#include "pdf/graphics/TEnhMetaHeader.h"
#include "pdf/graphics/TMetaGDIObject.h"

namespace pdf {

class IMetaGraphics;
class TEmrRecord;
class TPicture;

// Replays an enhanced metafile: walks its bytes record by record, in file
// order, and turns each record into one call (or a few) of the receiver,
// keeping the metafile's table of pens, brushes and fonts.
//
// Malformed input never makes it read outside the file or the record:
// - bytes that do not start with a header record raise EMetaFileError, as
//   there is nothing to draw;
// - a record whose size is below 8 bytes or runs past the end of the file
//   ends the walk (the next record cannot be found), with an ErrorLog entry;
// - a record whose fields, lists, offsets or sizes reach outside it, or
//   whose values cannot be drawn (a zero scaling denominator, a transform or
//   angle that is not a finite number, a bitmap that does not decode), is
//   skipped whole with an ErrorLog entry naming it and the fault;
// - object indices outside the table, or naming an empty slot, are ignored;
// - records after EMR_EOF are not read.
// One reader replays one metafile once; the caller creates and frees it.
class TMetaFileReader {
public:
    TMetaFileReader();
    ~TMetaFileReader();
    TMetaFileReader(const TMetaFileReader&) = delete;
    TMetaFileReader& operator=(const TMetaFileReader&) = delete;

    // The metafile's bytes; not owned, they must outlive Execute.
    void SetMetafile(std::string_view bytes) { FMetafile = bytes; }
    void SetMetafile(const TPicture& picture);
    std::string_view Metafile() const { return FMetafile; }

    // Replays the metafile into graphics for the target rectangle (screen
    // pixels, (0, 0, width, height)). Receiver exceptions end the replay and
    // pass through; the object table is freed in any case.
    void Execute(IMetaGraphics& graphics, const TMetaRect& rect);
    // One record: true when it was converted or is deliberately ignored,
    // false for a known record that is not supported.
    bool ProcessMetaRecord(const TEmrRecord& record);

    // The standard name of a record type ("EMR_HEADER" ... types 1 to 120), "Dunno" for others.
    static std::string GetMetaFileRecordDescription(std::uint32_t type);

    const TMetaRect& Rect() const { return FRect; }
    const TEnhMetaHeader& EnhMetaHeader() const { return FEnhMetaHeader; }
    // Records seen in the last replay.
    int Count() const { return FCount; }
    // One entry per record that was not converted, in file order.
    const std::vector<std::string>& ErrorLog() const { return FErrorLog; }
    // The object table (empty outside Execute).
    const std::vector<std::unique_ptr<TMetaGDIObject>>& GDIObjects() const { return FGDIObjects; }

private:
    void ProcessHeader(const TEmrRecord& record);
    void ProcessPoints(const TEmrRecord& record, bool small);
    void ProcessPolyPoly(const TEmrRecord& record, bool small);
    void ProcessCreatePen(const TEmrRecord& record);
    void ProcessExtCreatePen(const TEmrRecord& record);
    void ProcessCreateBrush(const TEmrRecord& record);
    void ProcessCreateFont(const TEmrRecord& record);
    void ProcessSelectObject(const TEmrRecord& record);
    void ProcessDeleteObject(const TEmrRecord& record);
    void ProcessClipRegion(const TEmrRecord& record);
    void ProcessBitBlt(const TEmrRecord& record);
    void ProcessStretchBlt(const TEmrRecord& record);
    void ProcessStretchDIBits(const TEmrRecord& record);
    void ProcessMaskBlt(const TEmrRecord& record, bool transparentBlt);
    void ProcessText(const TEmrRecord& record, bool wide);
    bool ProcessGradient(const TEmrRecord& record);
    // The slot a record names, or nullptr (with an ErrorLog entry) when it
    // lies outside the table.
    std::unique_ptr<TMetaGDIObject>* Slot(const TEmrRecord& record, std::uint32_t index);
    void Log(std::string entry) { FErrorLog.push_back(std::move(entry)); }

    std::string_view FMetafile;
    IMetaGraphics* FMetaGraphics = nullptr;
    TMetaRect FRect;
    TEnhMetaHeader FEnhMetaHeader;
    bool FHeaderSeen = false;
    std::vector<std::unique_ptr<TMetaGDIObject>> FGDIObjects;
    int FCount = 0;
    std::vector<std::string> FErrorLog;
};

}  // namespace pdf
