# An ISO 9790 biofidelity study: one pendulum test simulation rated against
# three corridor files, one for each corridor shape. Numbers of this file and
# of the corridor files are in the units of internal_units.txt beside it.

BEGIN GLOBAL_PARAMETERS
DES_MOD Thorax model, release 2
DES_GLO Lateral pendulum requirements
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
G_1 1
G_2 0
T_MIN/T_MAX automatic automatic
Y_NORM extremum
A_THRES 0.05
B_THRES 0.1
A_EVAL 0.1
B_DELTA_END 0
MIN_NORM 0
ISONAME_1-2/11-12 yes yes
WF_NORM yes
OUTPUT_FORMAT hypergraph
EXPORT_CURVES yes
PreT_LC/PostT_LC 0.1 0.1
FONT_SMALL 12px
FONT_LARGE 16px
END GLOBAL_PARAMETERS

BEGIN LOADCASE
NAM_LC Pendulum_thorax
DES_LC Lateral thorax pendulum 4.3 m/s
METHOD ISO9790
WF_LC 1
BEGIN SIGNALS
#name           WF  type        t_min t_max gv gg gp G_1 G_2 a_0 b_0 corridor            a_sigma b_sigma D_MIN D_MAX CFC
D0PEND0000WSFOYA 0.4 corridor    x     x     x  x  x  1   0   x   x   pendulum_force.dat  x       x       x     x     0
11TRRI0200WSDSYA 0.3 peak        x     x     x  x  x  1   0   x   x   rib_deflection.dat  x       x       x     x     0
11THSP0100WSACYA 0.3 peak_high_5 x     x     x  x  x  1   0   x   x   t1_acceleration.dat x       x       x     x     0
END SIGNALS
BEGIN DATAFILES
pendulum.dat 0 mm-kg-ms y
END DATAFILES
END LOADCASE
