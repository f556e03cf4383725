#pragma once

// The engine's painting of a draw command into a bitmap (what the PDF
// writer's DrawCommandToBitmap asks for when a command is to be drawn as a
// picture): the command's metafile replayed onto a bitmap of its box.
namespace reports {

void InstallMetaFilePainter();

}  // namespace reports
