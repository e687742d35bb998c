# Two load cases: the sled test of ../first-study split into two
# subloadcases rated by VELK, and the same curves rated by ISO/TS 18571.
# Curve paths are relative to the working directory, this folder.

BEGIN GLOBAL_PARAMETERS
DES_MOD Sled model, release 1
DES_GLO Sled tests of March, two methods
K 2
a_0/b_0 0.05 0.5
a_sigma/b_sigma 0 0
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
# Displacements are rated by the corridor alone (G_1 1, G_2 0).
DIM_WEIGHTS DS 1 1 1 1 0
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
NAM_LC Sled_30_parts
DES_LC Head and chest rated apart
METHOD VELK
WF_LC 0.5

BEGIN SUBLOADCASE
NAM_SLC Head
DES_SLC Head acceleration
WF_SLC 0.6
BEGIN SIGNALS
11HEAD0000H3ACXA 1 x x x x x x x x x x NOTSPEC x x x x 0
END SIGNALS
BEGIN DATAFILES
../first-study/test1.dat 0 mm-kg-ms y
../first-study/test2.dat 0 mm-kg-ms y
../first-study/sim.dat 0 mm-kg-ms y
END DATAFILES
END SUBLOADCASE

BEGIN SUBLOADCASE
NAM_SLC Chest
DES_SLC Chest deflection
WF_SLC 0.4
BEGIN SIGNALS
11CHST0000H3DSXB 1 x x x x x x x x x x NOTSPEC x x x x 0
END SIGNALS
BEGIN DATAFILES
../first-study/test1.dat 0 mm-kg-ms y
../first-study/test2.dat 0 mm-kg-ms y
../first-study/sim.dat 0 mm-kg-ms y
END DATAFILES
END SUBLOADCASE
END LOADCASE

BEGIN LOADCASE
NAM_LC Sled_30_iso18571
DES_LC The first test against the simulation by ISO/TS 18571
METHOD ISO18571
WF_LC 0.5
BEGIN SIGNALS
11HEAD0000H3ACXA 0.6 x x x x x x x x x x NOTSPEC x x x x 0
11CHST0000H3DSXB 0.4 x x x x x x x x x x NOTSPEC x x x x 0
END SIGNALS
BEGIN DATAFILES
../first-study/test1.dat 0 mm-kg-ms y
../first-study/sim.dat 0 mm-kg-ms y
END DATAFILES
END LOADCASE
