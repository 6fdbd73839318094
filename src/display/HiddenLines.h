// Hidden-line output: the visible segments of a drawing as seen in a view.
#pragma once

class ByteWriter;
class CTarvDoc;
class CTarvSaveBinary;
class CTarvView;
struct RunningBlock;

// The hidden-line pass of a 2-D save: writes the visible segments through
// writer.WriteEntity and returns 1; 0 when there is no such pass (entities are written one by
// one then).
int RunHiddenLineOutput(CTarvDoc& doc, CTarvView& view, CTarvSaveBinary& writer,
                        ByteWriter& archive, RunningBlock& block, int valueSize);
