# Reads an IGES file with Open CASCADE's draw harness: the middle of every circular edge and
# the extents of the whole shape.
pload MODELING DATAEXCHANGE
proc report {path} {
    # Lengths in the file's own unit, as the DXF export writes them.
    param xstep.cascade.unit INCH
    igesread $path shape *
    set edges [explode shape e]
    if {[llength $edges] == 0} {
        set edges shape
    }
    foreach e $edges {
        mkcurve c $e
        if {[regexp {Circle} [dump c]]} {
            bounds c u1 u2
            cvalue c [expr {([dval u1] + [dval u2]) / 2.0}] x y z
            puts [format "ARC %.9f %.9f %.9f" [dval x] [dval y] [dval z]]
        }
    }
    set b [bounding shape -noTriangulation]
    puts "EXTENTS $b"
}
