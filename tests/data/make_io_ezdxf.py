#!/usr/bin/python3
# Writes the binary DXF fixtures io_ezdxf_r12.dxf and io_ezdxf_r2000.dxf with
# Debian's python3-ezdxf, an independent DXF writer. Run with /usr/bin/python3
# from this directory; the files are committed, so this is only needed to
# remake them.
import ezdxf


def fill(doc):
    doc.layers.add("WALLS", color=3)
    msp = doc.modelspace()
    msp.add_line((0, 0, 0), (10.5, -2.25, 1), dxfattribs={"layer": "WALLS"})
    msp.add_circle((1, 2), radius=3.75, dxfattribs={"color": 5})
    msp.add_arc((0, 0), radius=2, start_angle=15, end_angle=120)
    msp.add_text("kivo binary", dxfattribs={"height": 0.5})
    msp.add_point((4, 5, 6))
    msp.add_3dface([(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 1)])
    block = doc.blocks.new(name="MARK")
    block.add_line((0, 0), (1, 1))
    msp.add_blockref("MARK", (3, 3), dxfattribs={"xscale": 2, "rotation": 30})
    return msp


r12 = ezdxf.new("R12")
fill(r12)
r12.modelspace().add_polyline3d([(0, 0, 0), (1, 2, 3), (4, 5, 6)])
r12.saveas("io_ezdxf_r12.dxf", fmt="bin")

r2000 = ezdxf.new("R2000")
msp = fill(r2000)
msp.add_lwpolyline([(0, 0), (2, 0, 0, 0, 0.5), (2, 2)], dxfattribs={"closed": True})
msp.add_ellipse((0, 0), major_axis=(3, 0), ratio=0.5)
msp.add_spline([(0, 0), (1, 2), (3, 1), (4, 4)])
r2000.saveas("io_ezdxf_r2000.dxf", fmt="bin")
