# Reads a DXF file with ezdxf's recovery reader and auditor; prints errors, layers, entities.
import sys
from ezdxf import recover

doc, auditor = recover.readfile(sys.argv[1])
auditor2 = doc.audit()
print("errors", len(auditor.errors) + len(auditor2.errors))
names = sorted(layer.dxf.name for layer in doc.layers if layer.dxf.name not in ("Defpoints",))
print("layers", " ".join(names))
for layer in doc.layers:
    if layer.dxf.name in names:
        print("layer", layer.dxf.name, layer.dxf.color)
for e in doc.modelspace():
    kind = e.dxftype()
    line = [kind, e.dxf.layer, str(e.dxf.color)]
    if kind == "POLYLINE":
        count = len(list(e.vertices))
        line.append(str(count) if count != 0 else "0")
        if e.is_poly_face_mesh or e.is_polygon_mesh:
            pass
    if kind == "TEXT":
        line.append(e.dxf.text)
    print(" ".join(line))
