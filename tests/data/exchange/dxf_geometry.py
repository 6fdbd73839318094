# Reads a DXF file with ezdxf: errors, the world middle of every arc, and the drawing's extents.
import math
import sys

from ezdxf import bbox, recover

doc, auditor = recover.readfile(sys.argv[1])
print("errors", len(auditor.errors) + len(doc.audit().errors))
msp = doc.modelspace()
for e in msp:
    if e.dxftype() in ("ARC", "CIRCLE"):
        start, end = 0.0, 360.0
        if e.dxftype() == "ARC":
            start, end = e.dxf.start_angle, e.dxf.end_angle
            if end <= start:
                end += 360.0
        p = list(e.vertices([(start + end) / 2.0]))[0]
        print("ARC %.9f %.9f %.9f" % (p.x, p.y, p.z))
box = bbox.extents(msp, fast=False)
print("EXTENTS %.6f %.6f %.6f %.6f %.6f %.6f" % (tuple(box.extmin) + tuple(box.extmax)))
