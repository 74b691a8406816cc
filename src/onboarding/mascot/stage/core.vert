VARYING vec3 viewNormal;
VARYING vec3 ownNormal;
VARYING vec3 viewDir;

void MAIN()
{
    vec3 worldNormal = normalize(NORMAL_MATRIX * NORMAL);
    viewNormal = normalize(mat3(VIEW_MATRIX) * worldNormal);
    ownNormal = NORMAL;
    vec4 viewPos = VIEW_MATRIX * MODEL_MATRIX * vec4(VERTEX, 1.0);
    viewDir = -viewPos.xyz;
    POSITION = MODELVIEWPROJECTION_MATRIX * vec4(VERTEX, 1.0);
}
