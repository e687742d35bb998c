# The six curve-file layouts in one load case: five tests, each in its own
# layout, and the simulation. Every file holds the chest acceleration X.

BEGIN GLOBAL_PARAMETERS
DES_MOD Sled model, release 1
DES_GLO Sled tests of March, six layouts
K 2
a_0/b_0 0.05 0.5
a_sigma/b_sigma 0.5 1
K_V 2
K_G 1
K_P 1
G_V 1
G_G 1
G_P 1
D_MIN 0.01
D_MAX 0.1
INT_MIN 0.8
G_1 0.5
G_2 0.5
T_MIN/T_MAX automatic automatic
Y_NORM extremum
A_THRES 0.05
B_THRES 0.1
A_EVAL 0.1
B_DELTA_END 0
MIN_NORM 0.05
ISONAME_1-2/11-12 yes yes
WF_NORM yes
OUTPUT_FORMAT hypergraph
EXPORT_CURVES yes
PreT_LC/PostT_LC 0.1 0.1
FONT_SMALL 12px
FONT_LARGE 16px
END GLOBAL_PARAMETERS

BEGIN LOADCASE
NAM_LC Sled_30_layouts
DES_LC Five tests in five layouts against the simulation
METHOD VELK
WF_LC 1
BEGIN SIGNALS
11CHST0000H3ACXA 1 x x x x x x x x x x NOTSPEC x x x x 0
END SIGNALS
BEGIN DATAFILES
# ISO-MME, DIAdem and PAM-View files carry unit texts, which are used;
# XYDATA, Curveplot and Colvane files carry none and are read in the
# system of units of their line: millimetres, kilograms, milliseconds, g.
test_a.mme 0 m-kg-s n
test_b.dat 0 m-kg-s n
test_c.cur 0 mm-kg-ms y
test_d.pv 0 m-kg-s n
test_e.txt 0 mm-kg-ms y
sim.dat 0 mm-kg-ms y
END DATAFILES
END LOADCASE
