VARYING vec3 viewNormal;
VARYING vec3 ownNormal;
VARYING vec3 viewDir;

// The core darkens towards its silhouette only by what the head's turn adds to the
// darkening it has face-on, so a face looking at the camera keeps its cores bright.
void MAIN()
{
    vec3 n = normalize(viewNormal);
    vec3 v = normalize(viewDir);
    float nv = dot(n, v);
    float edgeView = sqrt(1.0 - min(nv * nv, 1.0));
    vec3 m = normalize(ownNormal);
    float edgeOwn = sqrt(1.0 - min(m.z * m.z, 1.0));
    float k = min(1.0, (1.0 - 0.8 * smoothstep(0.2, 1.0, edgeView)) / (1.0 - 0.8 * smoothstep(0.2, 1.0, edgeOwn)));
    FRAGCOLOR = vec4(coreColor.rgb * intensity * k, 1.0) * fade;
}
