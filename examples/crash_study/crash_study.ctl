# Correlation study of a compact sedan's crash model against tests.
#
# Three load cases, one for each rating method:
#   Frontal_FW56    VELK: two tests and the simulation, in two subloadcases
#   Sled_40         ISO/TS 18571: one sled test and its simulation
#   Pendulum_thorax ISO 9790: the thorax model's biofidelity against corridors
#
# Numbers with units (time shifts, intervals, corridor files) are in the units
# of internal_units.txt beside this file: ms, mm, kN, g.

BEGIN GLOBAL_PARAMETERS
DES_MOD Compact sedan FE model, release 3.2
DES_GLO Frontal, sled and pendulum tests of 2023
# Corridor method
K 2
a_0/b_0 0.05 0.5
a_sigma/b_sigma 0.5 1.0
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
# Characters 1-2 (test object, seat) and 11-12 (fine location) of the channel
# codes count when curves are matched to signals: yes yes (no would ignore them)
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
NAM_LC Frontal_FW56
DES_LC Full-width rigid barrier 56 km/h, driver Hybrid III 50th
METHOD VELK
WF_LC 0.5

BEGIN SUBLOADCASE
NAM_SLC Head_Chest
DES_SLC Head and chest of the driver
WF_SLC 0.7
BEGIN SIGNALS
#name          WF  Y_norm t_min t_max gv gg gp G_1 G_2 a_0 b_0 corridor a_sigma b_sigma D_MIN D_MAX CFC
11HEAD0000H3ACX 0.4 x      x     x     x  x  x  x   x   x   x   NOTSPEC  x       x       x     x     A
11CHST0000H3ACX 0.3 x      x     x     x  x  x  x   x   x   x   NOTSPEC  x       x       x     x     C
11CHST0000H3DSX 0.3 x      x     x     x  x  x  x   x   x   x   NOTSPEC  x       x       x     x     B
END SIGNALS
BEGIN DATAFILES
# path, time shift (ms), units of the file (length-mass-time), accelerations in g (y/n)
tests/T2301/T2301.mme 0.0 m-kg-s n
tests/T2302/T2302.mme 0.0 m-kg-s n
simulation/fw56_driver.dat 0.0 mm-t-s n
END DATAFILES
END SUBLOADCASE

BEGIN SUBLOADCASE
NAM_SLC Femurs
DES_SLC Axial forces in both femurs
WF_SLC 0.3
BEGIN SIGNALS
11FEMRLE00H3FOZ 0.5 x      x     x     x  x  x  x   x   x   x   NOTSPEC  x       x       x     x     B
11FEMRRI00H3FOZ 0.5 x      x     x     x  x  x  x   x   x   x   NOTSPEC  x       x       x     x     B
END SIGNALS
BEGIN DATAFILES
tests/T2301/T2301.mme 0.0 m-kg-s n
tests/T2302/T2302.mme 0.0 m-kg-s n
simulation/fw56_driver.dat 0.0 mm-t-s n
END DATAFILES
END SUBLOADCASE
END LOADCASE

BEGIN LOADCASE
NAM_LC Sled_40
DES_LC Sled test 40 km/h with the sedan's pulse, belted Hybrid III 50th
METHOD ISO18571
WF_LC 0.3
BEGIN SIGNALS
11CHST0000H3ACX 0.4 x      x     x     x  x  x  x   x   x   x   NOTSPEC  x       x       x     x     C
11PELV0000H3ACX 0.3 x      x     x     x  x  x  x   x   x   x   NOTSPEC  x       x       x     x     C
11SEBE0000B3FO0 0.3 x      x     x     x  x  x  x   x   x   x   NOTSPEC  x       x       x     x     D
END SIGNALS
BEGIN DATAFILES
# The test was exported in m-kg-s with accelerations in g; the simulation
# starts 0.5 ms after the test's time zero.
tests/S0412_sled40.dat 0.0 m-kg-s y
simulation/sled40.dat 0.5 mm-t-s n
END DATAFILES
END LOADCASE

BEGIN LOADCASE
NAM_LC Pendulum_thorax
DES_LC Lateral thorax pendulum 4.3 m/s, WorldSID model against ISO 9790 requirements
METHOD ISO9790
WF_LC 0.2
BEGIN SIGNALS
# Only the corridor rating counts for ISO 9790 signals: G_1 1, G_2 0.
#name          WF  type        t_min t_max gv gg gp G_1 G_2 a_0 b_0 corridor                     a_sigma b_sigma D_MIN D_MAX CFC
D0PEND0000WSFOY 0.4 corridor    x     x     x  x  x  1   0   x   x   corridors/pendulum_force.dat  x       x       x     x     C
11TRRI0200WSDSY 0.3 peak        x     x     x  x  x  1   0   x   x   corridors/rib_deflection.dat  x       x       x     x     C
11THSP0100WSACY 0.3 peak_high_5 x     x     x  x  x  1   0   x   x   corridors/t1_acceleration.dat x       x       x     x     C
END SIGNALS
BEGIN DATAFILES
simulation/pendulum_thorax.dat 0.0 mm-t-s n
END DATAFILES
END LOADCASE
