# A first study: one sled test load case, rated by the VELK method.
# Two tests and the simulation, all XYDATA files in this folder.

BEGIN GLOBAL_PARAMETERS
DES_MOD Sled model, release 1
DES_GLO Sled tests of March
# Corridor method
K 2
a_0/b_0 0.05 0.5
a_sigma/b_sigma 0 0
# Cross-correlation method
K_V 2
K_G 1
K_P 1
G_V 1
G_G 1
G_P 1
D_MIN 0.01
D_MAX 0.1
INT_MIN 0.8
# Weights of the two methods in a signal's rating
G_1 0.5
G_2 0.5
# Evaluation intervals
T_MIN/T_MAX automatic automatic
Y_NORM extremum
A_THRES 0.05
B_THRES 0.1
A_EVAL 0.1
B_DELTA_END 0
MIN_NORM 0.05
ISONAME_1-2/11-12 yes yes
WF_NORM yes
# Report
OUTPUT_FORMAT hypergraph
EXPORT_CURVES yes
PreT_LC/PostT_LC 0.1 0.1
FONT_SMALL 12px
FONT_LARGE 16px
END GLOBAL_PARAMETERS

BEGIN LOADCASE
NAM_LC Sled_30
DES_LC Sled test 30 km/h, driver dummy
METHOD VELK
WF_LC 1
BEGIN SIGNALS
#name           WF  Y_norm t_min t_max gv gg gp G_1 G_2 a_0 b_0 corridor           a_sigma b_sigma D_MIN D_MAX CFC
11HEAD0000H3ACXA 0.6 x      x     x     x  x  x  x   x   x   x   NOTSPEC            x       x       x     x     0
11CHST0000H3DSXB 0.4 x      x     x     x  x  x  x   x   x   x   chest_corridor.dat x       x       x     x     0
END SIGNALS
BEGIN DATAFILES
# path, time shift, units of the file (length-mass-time), accelerations in g
test1.dat 0 mm-kg-ms y
test2.dat 0 mm-kg-ms y
sim.dat 0 mm-kg-ms y
END DATAFILES
END LOADCASE
