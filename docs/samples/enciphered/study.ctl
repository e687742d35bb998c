# The first study with its global parameters enciphered: params.enc is made
# from params.txt with
#   VELKrate_encrypt -e params.txt params.enc sled-2024
# and the plain params.txt is then kept elsewhere.

BEGIN GLOBAL_PARAMETERS
PARAM_FILE params.enc
END GLOBAL_PARAMETERS

BEGIN LOADCASE
NAM_LC Sled_30
DES_LC Sled test 30 km/h, driver dummy
METHOD VELK
WF_LC 1
BEGIN SIGNALS
11HEAD0000H3ACXA 0.6 x x x x x x x x x x NOTSPEC x x x x 0
11CHST0000H3DSXB 0.4 x x x x x x x x x x ../first-study/chest_corridor.dat x x x x 0
END SIGNALS
BEGIN DATAFILES
../first-study/test1.dat 0 mm-kg-ms y
../first-study/test2.dat 0 mm-kg-ms y
../first-study/sim.dat 0 mm-kg-ms y
END DATAFILES
END LOADCASE
